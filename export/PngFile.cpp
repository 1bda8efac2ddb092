/*
 * Encodes a picture to a PNG file in one chain of WIC calls. WritePngFile brackets the work with
 * COM's start and end, Encode builds stream and encoder, and EncodeFrame hands over the pixels
 * that BgrRows has repacked. The first failing HRESULT skips the WIC calls after it and is
 * returned.
 */
#include "export/PngFile.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <vector>

using Microsoft::WRL::ComPtr;

namespace {

// The pixels as 24-bit BGR rows from the top, the layout WIC's writer takes.
std::vector<BYTE> BgrRows(const PictureBits& picture, UINT stride) {
    // Zero filled, so the padding at the end of a row has a defined value.
    std::vector<BYTE> rows(size_t{stride} * static_cast<size_t>(picture.Height), 0);
    for (int32_t y = 0; y < picture.Height; ++y)
        for (int32_t x = 0; x < picture.Width; ++x) {
            const uint32_t pixel = picture.Pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.Width) + static_cast<size_t>(x)];
            BYTE* at = rows.data() + size_t{stride} * static_cast<size_t>(y) + 3 * static_cast<size_t>(x);
            // The lowest byte goes first: pixel 0x00112233 is stored as 33 22 11, and the top byte
            // is dropped.
            at[0] = static_cast<BYTE>(pixel);
            at[1] = static_cast<BYTE>(pixel >> 8);
            at[2] = static_cast<BYTE>(pixel >> 16);
        }
    return rows;
}

HRESULT EncodeFrame(IWICBitmapEncoder* encoder, const PictureBits& picture) {
    ComPtr<IWICBitmapFrameEncode> frame;
    HRESULT hr = encoder->CreateNewFrame(&frame, nullptr);
    if (SUCCEEDED(hr)) hr = frame->Initialize(nullptr);
    if (SUCCEEDED(hr)) hr = frame->SetSize(static_cast<UINT>(picture.Width), static_cast<UINT>(picture.Height));
    // SetPixelFormat writes back the format the encoder will really use, so success alone does not
    // mean that BGR was accepted.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
    // A writer that cannot take 24-bit BGR would need a converter; PNG's takes it.
    if (SUCCEEDED(hr) && !IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) hr = WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    // Rows are rounded up to a multiple of four bytes: a width of 5 needs 15 bytes and gets 16.
    const UINT stride = (static_cast<UINT>(picture.Width) * 3 + 3) & ~3u;
    std::vector<BYTE> rows = BgrRows(picture, stride);
    if (SUCCEEDED(hr))
        hr = frame->WritePixels(static_cast<UINT>(picture.Height), stride, static_cast<UINT>(rows.size()), rows.data());
    if (SUCCEEDED(hr)) hr = frame->Commit();
    return hr;
}

HRESULT Encode(const std::wstring& path, const PictureBits& picture) {
    ComPtr<IWICImagingFactory> factory;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory));
    ComPtr<IWICStream> stream;
    if (SUCCEEDED(hr)) hr = factory->CreateStream(&stream);
    if (SUCCEEDED(hr)) hr = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE);
    ComPtr<IWICBitmapEncoder> encoder;
    if (SUCCEEDED(hr)) hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder);
    if (SUCCEEDED(hr)) hr = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr)) hr = EncodeFrame(encoder.Get(), picture);
    // Commits go from the inside out: the frame was committed in EncodeFrame, then the encoder,
    // then the stream beneath it.
    if (SUCCEEDED(hr)) hr = encoder->Commit();
    if (SUCCEEDED(hr)) hr = stream->Commit(STGC_DEFAULT);
    return hr;
}

}  // namespace

HRESULT WritePngFile(const std::wstring& path, const PictureBits& picture) {
    // The main thread may run COM already (the audio engine's listing does, on
    // its own thread); a second start on this thread is counted and undone.
    const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Encode is a function of its own so that its COM pointers are released before CoUninitialize.
    // If COM already runs here in another mode, the start fails, the encoding still goes ahead,
    // and no matching end is due.
    const HRESULT written = Encode(path, picture);
    if (SUCCEEDED(started)) CoUninitialize();
    return written;
}
