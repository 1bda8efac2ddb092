#include "export/FileCommit.h"

#include "state/handles/UniqueHandle.h"

#include <cstdint>

namespace {

HRESULT LastError() {
    const DWORD error = GetLastError();
    return error != 0 ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

void RemoveAll(const std::vector<std::wstring>& paths) {
    for (const std::wstring& path : paths) DeleteFileW(path.c_str());
}

HRESULT WriteAllTemporary(const std::vector<FileToWrite>& files, std::vector<std::wstring>& written) {
    for (const FileToWrite& file : files) {
        const std::wstring temporary = TemporaryPath(file.Path);
        // Even a writer that failed may have made the file.
        written.push_back(temporary);
        const HRESULT result = file.Write(temporary);
        if (FAILED(result)) return result;
    }
    return S_OK;
}

HRESULT RenameAll(const std::vector<FileToWrite>& files, std::vector<std::wstring>& temporaries) {
    std::vector<std::wstring> placed;
    for (const FileToWrite& file : files) {
        const std::wstring temporary = TemporaryPath(file.Path);
        if (!MoveFileExW(temporary.c_str(), file.Path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            const HRESULT result = LastError();
            RemoveAll(placed);
            return result;
        }
        placed.push_back(file.Path);
        std::erase(temporaries, temporary);
    }
    return S_OK;
}

}  // namespace

std::wstring TemporaryPath(const std::wstring& path) { return path + L".partial"; }

HRESULT WriteFilesWhole(const std::vector<FileToWrite>& files) {
    std::vector<std::wstring> temporaries;
    HRESULT result = WriteAllTemporary(files, temporaries);
    if (SUCCEEDED(result)) result = RenameAll(files, temporaries);
    if (FAILED(result)) RemoveAll(temporaries);
    return result;
}

HRESULT WriteTextFile(const std::wstring& path, const std::string& text) {
    HANDLE opened = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return LastError();
    const CUniqueHandle<HANDLE, &CloseHandle> owned(opened);
    HANDLE file = owned.get();
    HRESULT result = S_OK;
    size_t at = 0;
    while (at < text.size() && SUCCEEDED(result)) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - at, 1u << 20));
        DWORD wrote = 0;
        if (!WriteFile(file, text.data() + at, chunk, &wrote, nullptr) || wrote == 0) result = LastError();
        at += wrote;
    }
    // A full disk may show only when the data is flushed.
    if (SUCCEEDED(result) && !FlushFileBuffers(file)) result = LastError();
    return result;
}
