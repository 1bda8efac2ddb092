#include "export/FileCommit.h"
#include "export/core/CsvText.h"
#include "export/core/DibBytes.h"
#include "state/handles/UniqueHandle.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

// The locale a user with a decimal comma has, for as long as the test runs.
class DecimalCommaLocale : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::setlocale(LC_ALL, "German_Germany.1252"), nullptr);
        char text[16];
        std::snprintf(text, sizeof(text), "%.2f", 1.5);
        ASSERT_STREQ(text, "1,50") << "the locale's decimal mark is a comma";
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

// Bins of an 8-point transform at 48 kHz: 0 Hz up to half the rate, the
// levels against a full scale of 4, an empty bin as minus infinity.
TEST_F(DecimalCommaLocale, TheSpectrumRowsUseADot) {
    const float line[8] = {4.0f, 2.0f, 0.4f, 0.0f, 1.0f, 9.0f, 9.0f, 9.0f};
    EXPECT_EQ(CsvText(SpectrumColumns(line, 8, 4.0f, 48000)),
              "frequency_hz,level_dbfs\r\n"
              "0.000,0.00\r\n"
              "6000.000,-6.02\r\n"
              "12000.000,-20.00\r\n"
              "18000.000,-inf\r\n"
              "24000.000,-12.04\r\n");
}

// The averaged curve against its own full scale and the peak trace's bins
// already in dBFS, beside the row's own spectrum, bin for bin.
TEST_F(DecimalCommaLocale, TheAverageAndPeakColumnsFollowTheLevels) {
    const float line[8] = {4.0f, 2.0f, 0.4f, 0.0f, 1.0f, 9.0f, 9.0f, 9.0f};
    const float average[8] = {1.0f, 2.0f, 0.0f, 0.1f, 0.5f, 9.0f, 9.0f, 9.0f};
    const std::vector<float> peak = {0.0f, -3.456f, -std::numeric_limits<float>::infinity(), -20.0f, -6.004f};
    std::vector<CsvColumn> columns = SpectrumColumns(line, 8, 4.0f, 48000);
    columns.push_back(LevelColumn("average_dbfs", average, 8, 2.0f));
    columns.push_back(DbfsColumn("peak_dbfs", peak));
    EXPECT_EQ(CsvText(columns),
              "frequency_hz,level_dbfs,average_dbfs,peak_dbfs\r\n"
              "0.000,0.00,-6.02,0.00\r\n"
              "6000.000,-6.02,0.00,-3.46\r\n"
              "12000.000,-20.00,-inf,-inf\r\n"
              "18000.000,-inf,-26.02,-20.00\r\n"
              "24000.000,-12.04,-12.04,-6.00\r\n");
}

TEST_F(DecimalCommaLocale, TheTraceRowsUseADot) {
    const int32_t samples[3] = {0, 100, -32768};
    EXPECT_EQ(CsvText(ScopeColumns(samples, 3, 48000)),
              "time_ms,sample\r\n"
              "0.000,0\r\n"
              "0.021,100\r\n"
              "0.042,-32768\r\n");
}

// Rows from the bottom, blue first, each padded to four bytes.
TEST(PackedDib, IsBottomUpBgrWithPaddedRows) {
    const PictureBits picture{3, 2, {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x101112}};
    const std::vector<uint8_t> dib = PackedDib(picture);
    ASSERT_EQ(dib.size(), DibHeaderSize + 2 * 12);
    const auto& header = *reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 3);
    EXPECT_EQ(header.biHeight, 2);
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    const std::vector<uint8_t> rows(dib.begin() + DibHeaderSize, dib.end());
    EXPECT_EQ(rows, (std::vector<uint8_t>{0x0C, 0x0B, 0x0A, 0x0F, 0x0E, 0x0D, 0x12, 0x11, 0x10, 0, 0, 0,
                                          0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0x09, 0x08, 0x07, 0, 0, 0}));
}

// A fresh folder of the test's own under the temporary folder.
class FileCommitFolder : public testing::Test {
protected:
    void SetUp() override {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        Folder = std::wstring(base) + L"varnelscope-commit-" + std::to_wstring(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryW(Folder.c_str(), nullptr));
    }
    void TearDown() override {
        for (const std::wstring& name : Names()) {
            const std::wstring path = Folder + L"\\" + name;
            if (!DeleteFileW(path.c_str())) RemoveDirectoryW(path.c_str());
        }
        RemoveDirectoryW(Folder.c_str());
    }
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((Folder + L"\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") names.push_back(name);
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return names;
    }
    std::wstring Folder;
};

HRESULT WriteHello(const std::wstring& path) { return WriteTextFile(path, "hello"); }

// The second file's writer makes its temporary file, then fails.
HRESULT WriteHalfThenFail(const std::wstring& path) {
    WriteTextFile(path, "hal");
    return HRESULT_FROM_WIN32(ERROR_DISK_FULL);
}

TEST_F(FileCommitFolder, BothFilesAppearWholeAndNoTemporaryStays) {
    EXPECT_EQ(WriteFilesWhole({{Folder + L"\\a.png", WriteHello}, {Folder + L"\\a.csv", WriteHello}}), S_OK);
    std::vector<std::wstring> names = Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a.csv", L"a.png"}));
}

TEST_F(FileCommitFolder, ASecondFileThatCannotBeWrittenLeavesNothing) {
    EXPECT_EQ(WriteFilesWhole({{Folder + L"\\a.png", WriteHello}, {Folder + L"\\a.csv", WriteHalfThenFail}}),
              HRESULT_FROM_WIN32(ERROR_DISK_FULL));
    EXPECT_TRUE(Names().empty());
}

// The second name is held by a folder: its rename fails after the first went
// through, and the first is taken away again.
TEST_F(FileCommitFolder, ASecondNameThatCannotBeTakenLeavesNothingButWhatHeldIt) {
    ASSERT_TRUE(CreateDirectoryW((Folder + L"\\a.csv").c_str(), nullptr));
    EXPECT_TRUE(FAILED(WriteFilesWhole({{Folder + L"\\a.png", WriteHello}, {Folder + L"\\a.csv", WriteHello}})));
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"a.csv"}));
}


// Reads a whole file; empty when it cannot be opened.
std::string FileBytes(const std::wstring& path) {
    HANDLE opened = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return {};
    const CUniqueHandle<HANDLE, &CloseHandle> file(opened);
    std::string bytes(1 << 16, '\0');
    DWORD read = 0;
    if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) return {};
    bytes.resize(read);
    return bytes;
}

// What a save finds under the names, what may stop it, and what it leaves.
struct ReplaceCase {
    const char* Name;
    bool OldFiles;
    // The second old file stays open in another handle that shares no delete
    // access, as a program reading it would hold it: it cannot be renamed.
    bool SecondHeld;
    // The second old file is read-only: it is not to be replaced.
    bool SecondReadOnly;
    HRESULT (*WriteSecond)(const std::wstring& path);
    bool Succeeds;
};

class FileReplace : public FileCommitFolder, public testing::WithParamInterface<ReplaceCase> {};

// Bytes no text writer would make, so a file that was rewritten shows.
const std::string OldPng("old png\0\xff\r\n", 11);
const std::string OldCsv("old csv\0\x01\n", 10);

TEST_P(FileReplace, AllNewFilesOrAllOldOnesAndNothingElse) {
    const ReplaceCase& check = GetParam();
    const std::wstring png = Folder + L"\\a.png", csv = Folder + L"\\a.csv";
    if (check.OldFiles) {
        ASSERT_EQ(WriteTextFile(png, OldPng), S_OK);
        ASSERT_EQ(WriteTextFile(csv, OldCsv), S_OK);
    }
    if (check.SecondReadOnly) {
        ASSERT_TRUE(SetFileAttributesW(csv.c_str(), FILE_ATTRIBUTE_READONLY));
    }
    CUniqueHandle<HANDLE, &CloseHandle> held;
    if (check.SecondHeld) {
        HANDLE opened = CreateFileW(csv.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(opened, INVALID_HANDLE_VALUE);
        held.reset(opened);
    }
    const HRESULT result = WriteFilesWhole({{png, WriteHello}, {csv, check.WriteSecond}});
    held.reset();
    SetFileAttributesW(csv.c_str(), FILE_ATTRIBUTE_NORMAL);

    EXPECT_EQ(SUCCEEDED(result), check.Succeeds) << std::hex << result;
    std::vector<std::wstring> names = Names();
    std::sort(names.begin(), names.end());
    if (check.Succeeds) {
        EXPECT_EQ(names, (std::vector<std::wstring>{L"a.csv", L"a.png"}));
        EXPECT_EQ(FileBytes(png), "hello");
        EXPECT_EQ(FileBytes(csv), "hello");
    } else if (check.OldFiles) {
        EXPECT_EQ(names, (std::vector<std::wstring>{L"a.csv", L"a.png"}));
        EXPECT_EQ(FileBytes(png), OldPng);
        EXPECT_EQ(FileBytes(csv), OldCsv);
    } else {
        EXPECT_TRUE(names.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileReplace,
    testing::Values(ReplaceCase{"NoOldFiles", false, false, false, WriteHello, true},
                    ReplaceCase{"OldFilesReplaced", true, false, false, WriteHello, true},
                    ReplaceCase{"SecondOldFileHeldOpen", true, true, false, WriteHello, false},
                    ReplaceCase{"SecondOldFileReadOnly", true, false, true, WriteHello, false},
                    ReplaceCase{"SecondWriterFailsOverOldFiles", true, false, false, WriteHalfThenFail, false}),
    [](const testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.Name); });

}  // namespace
