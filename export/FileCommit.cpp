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

DWORD AttributesOf(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

bool IsFile(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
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

// Renames the file at path to a name beside it that nothing holds yet; a
// rename without replacing is what makes the name the old file's alone.
HRESULT MoveAside(const std::wstring& path, std::wstring& aside) {
    for (int tried = 0; tried < 100; ++tried) {
        aside = path + L".old" + (tried == 0 ? std::wstring() : L"-" + std::to_wstring(tried));
        if (MoveFileExW(path.c_str(), aside.c_str(), 0)) return S_OK;
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) return LastError();
    }
    return HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS);
}

// One file's way from its temporary name to its own. Old is empty while no
// old file was moved aside.
struct Placing {
    std::wstring Path;
    std::wstring Old;
    bool Placed = false;
};

// Undoes whatever went through: the old file goes back over the new one in
// one rename, and a new file with no old one under its name is removed.
void PutBack(const std::vector<Placing>& placings) {
    for (const Placing& placing : placings) {
        if (!placing.Old.empty()) {
            MoveFileExW(placing.Old.c_str(), placing.Path.c_str(), MOVEFILE_REPLACE_EXISTING);
        } else if (placing.Placed) {
            DeleteFileW(placing.Path.c_str());
        }
    }
}

HRESULT MoveAllAside(std::vector<Placing>& placings) {
    for (Placing& placing : placings) {
        // A folder under the name is left where it is; the rename onto it fails.
        const DWORD attributes = AttributesOf(placing.Path);
        if (!IsFile(attributes)) continue;
        // A read-only file is not to be replaced, as a rename over it would
        // refuse; moved aside it could be neither removed nor kept.
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
        std::wstring aside;
        const HRESULT result = MoveAside(placing.Path, aside);
        if (FAILED(result)) return result;
        placing.Old = aside;
    }
    return S_OK;
}

HRESULT PlaceAll(std::vector<Placing>& placings) {
    for (Placing& placing : placings) {
        if (!MoveFileExW(TemporaryPath(placing.Path).c_str(), placing.Path.c_str(), 0)) return LastError();
        placing.Placed = true;
    }
    return S_OK;
}

// The old files are moved aside before any new one takes a name, so a
// failure at any step can give every name its old file back.
HRESULT RenameAll(const std::vector<FileToWrite>& files) {
    std::vector<Placing> placings;
    for (const FileToWrite& file : files) placings.push_back({file.Path, {}, false});
    HRESULT result = MoveAllAside(placings);
    if (SUCCEEDED(result)) result = PlaceAll(placings);
    if (FAILED(result)) {
        PutBack(placings);
        return result;
    }
    for (const Placing& placing : placings) {
        if (!placing.Old.empty()) DeleteFileW(placing.Old.c_str());
    }
    return S_OK;
}

}  // namespace

std::wstring TemporaryPath(const std::wstring& path) { return path + L".partial"; }

HRESULT WriteFilesWhole(const std::vector<FileToWrite>& files) {
    std::vector<std::wstring> temporaries;
    HRESULT result = WriteAllTemporary(files, temporaries);
    if (SUCCEEDED(result)) result = RenameAll(files);
    // After a success no temporary is left to find; after a failure all are.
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
