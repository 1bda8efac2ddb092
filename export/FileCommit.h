#pragma once
// Files that appear whole or not at all: each is written to a temporary name
// beside its own, and only once every one of them is complete are they renamed
// to their names. A failure anywhere removes what was written, so a reader
// never finds half a file, nor one file of a pair. Main thread. Windows only.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct FileToWrite {
    std::wstring Path;
    // Writes the whole file to the path given (the temporary one).
    std::function<HRESULT(const std::wstring& path)> Write;
};

// The temporary name a file is written under first.
std::wstring TemporaryPath(const std::wstring& path);

// S_OK once every file is in place; else the first failure's result, with
// none of the new files nor their temporary names left behind. Files already
// there under the names are moved aside to NAME.old (or NAME.old-N) before
// the new ones are renamed in, put back if any step fails, and removed only
// once all the new files are in place. A read-only file under a name is not
// replaced: the save fails as a rename over it would.
HRESULT WriteFilesWhole(const std::vector<FileToWrite>& files);

// Writes text to path, made or replaced.
HRESULT WriteTextFile(const std::wstring& path, const std::string& text);
