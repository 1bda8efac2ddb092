// reset_reference [bare]: the smallest Direct3D 9 program that resets its device
// the way the analyser does after each resize, for telling Wine's and Mesa's
// memory from the program's own (tests/e2e/measure_reset_memory.py drives it).
//
// A windowed device with a 16-bit depth buffer, discard swap and interval one.
// Unless "bare" is given it also keeps what the analyser keeps in the default
// pool at the client's size: a render-target texture with its own depth surface,
// a dynamic vertex buffer and a texture filled from a system-memory copy (the
// text atlas). After each WM_SIZE they are released, the device is reset at the
// new size and they are made again. A frame is drawn about six times a second:
// a line strip into the target, the target copied onto the back buffer, one
// present. The whole client area is cleared to FrameColour so that a reader of
// the screen can tell a frame at the new size has come.
//
// A figure-making program, not a test.

#include <windows.h>
#include <d3d9.h>

#include <cstring>

namespace {

constexpr D3DCOLOR FrameColour = D3DCOLOR_XRGB(0x20, 0x60, 0xA0);
constexpr DWORD LineFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr UINT StreamVertices = 32768;
constexpr UINT AtlasSize = 512;
constexpr DWORD FramePeriodMs = 170;

struct Vertex {
    float X, Y, Z;
    D3DCOLOR Colour;
};

template <class T>
void Drop(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

struct DefaultPoolObjects {
    IDirect3DTexture9* Target = nullptr;
    IDirect3DSurface9* TargetSurface = nullptr;
    IDirect3DSurface9* Depth = nullptr;
    IDirect3DVertexBuffer9* Stream = nullptr;
    IDirect3DTexture9* Atlas = nullptr;

    void Release() {
        Drop(TargetSurface);
        Drop(Target);
        Drop(Depth);
        Drop(Stream);
        Drop(Atlas);
    }
};

IDirect3D9* Direct3D = nullptr;
IDirect3DDevice9* Device = nullptr;
D3DPRESENT_PARAMETERS Params{};
DefaultPoolObjects Objects;
bool Bare = false;
bool ResizePending = false;

SIZE ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right - client.left, client.bottom - client.top};
}

void FillAtlas() {
    IDirect3DTexture9* staging = nullptr;
    if (FAILED(Device->CreateTexture(AtlasSize, AtlasSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &staging,
                                     nullptr)))
        return;
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(staging->LockRect(0, &locked, nullptr, 0))) {
        for (UINT row = 0; row < AtlasSize; ++row)
            std::memset(static_cast<char*>(locked.pBits) + row * locked.Pitch, static_cast<int>(row), AtlasSize * 4);
        staging->UnlockRect(0);
        Device->UpdateTexture(staging, Objects.Atlas);
    }
    staging->Release();
}

void MakeObjects(SIZE size) {
    if (Bare || size.cx <= 0 || size.cy <= 0) return;
    const UINT w = static_cast<UINT>(size.cx), h = static_cast<UINT>(size.cy);
    Device->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &Objects.Target,
                          nullptr);
    if (Objects.Target) Objects.Target->GetSurfaceLevel(0, &Objects.TargetSurface);
    Device->CreateDepthStencilSurface(w, h, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, FALSE, &Objects.Depth, nullptr);
    Device->CreateVertexBuffer(StreamVertices * sizeof(Vertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, LineFormat,
                               D3DPOOL_DEFAULT, &Objects.Stream, nullptr);
    if (SUCCEEDED(Device->CreateTexture(AtlasSize, AtlasSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                        &Objects.Atlas, nullptr)))
        FillAtlas();
}

bool MakeDevice(HWND window) {
    Direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!Direct3D) return false;
    const SIZE size = ClientSize(window);
    Params.BackBufferWidth = static_cast<UINT>(size.cx);
    Params.BackBufferHeight = static_cast<UINT>(size.cy);
    Params.BackBufferFormat = D3DFMT_UNKNOWN;
    Params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    Params.Windowed = TRUE;
    Params.EnableAutoDepthStencil = TRUE;
    Params.AutoDepthStencilFormat = D3DFMT_D16;
    Params.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    if (FAILED(Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING, &Params, &Device)))
        return false;
    MakeObjects(size);
    return true;
}

void ResetDevice(HWND window) {
    const SIZE size = ClientSize(window);
    Objects.Release();
    Params.BackBufferWidth = static_cast<UINT>(size.cx);
    Params.BackBufferHeight = static_cast<UINT>(size.cy);
    if (SUCCEEDED(Device->Reset(&Params))) MakeObjects(size);
}

// A diagonal line strip written through the dynamic buffer, as rows are.
void DrawStrip() {
    Vertex* v = nullptr;
    constexpr UINT count = 256;
    if (FAILED(Objects.Stream->Lock(0, count * sizeof(Vertex), reinterpret_cast<void**>(&v), D3DLOCK_DISCARD)))
        return;
    for (UINT i = 0; i < count; ++i)
        v[i] = {-1.0f + 2.0f * i / (count - 1), (i % 2) ? 0.5f : -0.5f, 0.5f, D3DCOLOR_XRGB(0, 0xB2, 0)};
    Objects.Stream->Unlock();
    Device->SetFVF(LineFormat);
    Device->SetStreamSource(0, Objects.Stream, 0, sizeof(Vertex));
    Device->DrawPrimitive(D3DPT_LINESTRIP, 0, count - 1);
}

void DrawFrame(HWND window) {
    const SIZE size = ClientSize(window);
    if (size.cx <= 0 || size.cy <= 0) return;
    IDirect3DSurface9* back = nullptr;
    if (!Bare && Objects.TargetSurface && Objects.Stream &&
        SUCCEEDED(Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) {
        IDirect3DSurface9* depth = nullptr;
        Device->GetDepthStencilSurface(&depth);
        Device->SetRenderTarget(0, Objects.TargetSurface);
        Device->SetDepthStencilSurface(Objects.Depth);
        Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, FrameColour, 1.0f, 0);
        if (SUCCEEDED(Device->BeginScene())) {
            Device->SetRenderState(D3DRS_LIGHTING, FALSE);
            DrawStrip();
            Device->EndScene();
        }
        Device->SetRenderTarget(0, back);
        Device->SetDepthStencilSurface(depth);
        Device->StretchRect(Objects.TargetSurface, nullptr, back, nullptr, D3DTEXF_NONE);
        if (depth) depth->Release();
        back->Release();
    } else {
        Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, FrameColour, 1.0f, 0);
    }
    Device->Present(nullptr, nullptr, nullptr, nullptr);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        ResizePending = true;
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    Bare = commandLine && std::strstr(commandLine, "bare");
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "RESET_REFERENCE";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowA("RESET_REFERENCE", "Reset reference", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800,
                                600, nullptr, nullptr, instance, nullptr);
    if (!window || !MakeDevice(window)) return 1;
    ResizePending = false;

    MSG message{};
    for (;;) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                Objects.Release();
                Drop(Device);
                Drop(Direct3D);
                return static_cast<int>(message.wParam);
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (ResizePending) {
            ResizePending = false;
            ResetDevice(window);
        }
        DrawFrame(window);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, FramePeriodMs, QS_ALLINPUT);
    }
}
