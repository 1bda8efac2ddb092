// The resources as they are built into a program: the About dialog's template
// read back field by field, the icon's images and the preview bitmap.

#include "resources/resource.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Looks up resources in the running test program's own module and compares their bytes with fixed
// expected values. A lookup hands back a copy, empty when the resource is not there, so each test
// checks the size before it reads on. The dialog and icon-group tests pull fields through one
// cursor, which keeps its place only if every field is taken in stored order and at its stored
// width. The icon and bitmap tests also load the resource through the Windows API, so the system
// has to accept it too.
std::vector<BYTE> ResourceBytes(LPCSTR type, int id) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
    return std::vector<BYTE>(bytes, bytes + SizeofResource(module, found));
}

// Walks a resource's bytes in order, as the template is laid out.
class Reader {
public:
    explicit Reader(const std::vector<BYTE>& bytes) : Bytes(bytes) {}

    // T must be plain data, since its bytes are copied straight in. A read that would overrun
    // fails the test, yields zero and moves to the end, so later reads fail too instead of picking
    // up misplaced bytes.
    template <class T>
    T Take() {
        T value{};
        if (Position + sizeof(T) > Bytes.size()) {
            ADD_FAILURE() << "read past the end at " << Position;
            Position = Bytes.size();
            return value;
        }
        std::memcpy(&value, Bytes.data() + Position, sizeof(T));
        Position += sizeof(T);
        return value;
    }
    std::string TakeText() {
        std::string text;
        // Text is stored as 16-bit units up to a zero. The position check also ends the loop when
        // the data runs out before a terminator.
        for (WORD ch = Take<WORD>(); ch != 0 && Position < Bytes.size(); ch = Take<WORD>())
            text += ch < 128 ? char(ch) : '?';
        return text;
    }
    // A name or ordinal field: "" for none, "#n" for ordinal n, else the text.
    std::string TakeNameOrOrdinal() {
        const WORD first = Take<WORD>();
        if (first == 0) return "";
        if (first == 0xFFFF) {
            std::string ordinal(1, '#');
            ordinal += std::to_string(Take<WORD>());
            return ordinal;
        }
        // The word was neither marker, so it is the first character: step back for TakeText to
        // read it again. The words 0xFFFF, 0x0082 take the other path and give "#130".
        Position -= sizeof(WORD);
        return TakeText();
    }
    // Rounds up from the start of the resource: 62 becomes 64, and 64 stays.
    void AlignTo4() { Position = (Position + 3) & ~size_t{3}; }
    size_t Offset() const { return Position; }

private:
    // Only a reference is kept, so the vector must outlive the reader.
    const std::vector<BYTE>& Bytes;
    size_t Position = 0;
};

struct Control {
    DWORD helpId, exStyle, style;
    short x, y, cx, cy;
    DWORD id;
    std::string windowClass, text;
    WORD extraBytes;
};

TEST(Resources, AboutTemplateIsExactlyAsDesigned) {
    const std::vector<BYTE> bytes = ResourceBytes(RT_DIALOG, IDD_ABOUT);
    ASSERT_FALSE(bytes.empty()) << "dialog 104 is missing";
    Reader in(bytes);
    EXPECT_EQ(in.Take<WORD>(), 1) << "extended template version";
    EXPECT_EQ(in.Take<WORD>(), 0xFFFF) << "extended template signature";
    EXPECT_EQ(in.Take<DWORD>(), 0u) << "help id";
    EXPECT_EQ(in.Take<DWORD>(), 0u) << "extended style";
    EXPECT_EQ(in.Take<DWORD>(), 0x00C800C0u) << "style";
    const WORD count = in.Take<WORD>();
    EXPECT_EQ(count, 4);
    // Left, top, width and height, in dialog units rather than pixels.
    EXPECT_EQ(in.Take<short>(), 22);
    EXPECT_EQ(in.Take<short>(), 17);
    EXPECT_EQ(in.Take<short>(), 173);
    EXPECT_EQ(in.Take<short>(), 66);
    EXPECT_EQ(in.TakeNameOrOrdinal(), "") << "menu";
    EXPECT_EQ(in.TakeNameOrOrdinal(), "") << "the standard dialog class";
    EXPECT_EQ(in.TakeText(), "About");
    // The font fields from here to the typeface are present only because the style has DS_SETFONT
    // (0x40); without that bit the controls would follow the title directly.
    EXPECT_EQ(in.Take<WORD>(), 8) << "points";
    EXPECT_EQ(in.Take<WORD>(), 0) << "weight";
    EXPECT_EQ(in.Take<BYTE>(), 0) << "italic";
    EXPECT_EQ(in.Take<BYTE>(), 0) << "character set";
    EXPECT_EQ(in.TakeText(), "System");

    // Class ordinals: 0x80 button, 0x82 static.
    struct Expected {
        DWORD id;
        const char* windowClass;
        const char* text;
        short x, y, cx, cy;
        DWORD style;
    };
    const Expected expected[] = {
        {IDC_ABOUT_ICON, "#130", "#107", 14, 9, 20, 20, 0x50000003},
        {0xFFFFFFFF, "#130", "Varnelscope v1.0", 49, 10, 119, 8, 0x50020080},
        {IDOK, "#128", "Close", 121, 48, 47, 13, 0x50010000},
        {IDC_WEBPAGE, "#128", "Web page...", 5, 49, 51, 12, 0x50010000},
    };
    // The loop runs over the expected entries, so a different count must stop the test before
    // controls are misread.
    ASSERT_EQ(count, std::size(expected));
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.text);
        // Each control starts on a 4-byte boundary. The header ends at 62, so the first control
        // starts at 64; it ends at 98 and the second starts at 100.
        in.AlignTo4();
        Control c{};
        c.helpId = in.Take<DWORD>();
        c.exStyle = in.Take<DWORD>();
        c.style = in.Take<DWORD>();
        c.x = in.Take<short>();
        c.y = in.Take<short>();
        c.cx = in.Take<short>();
        c.cy = in.Take<short>();
        c.id = in.Take<DWORD>();
        c.windowClass = in.TakeNameOrOrdinal();
        c.text = in.TakeNameOrOrdinal();
        c.extraBytes = in.Take<WORD>();
        EXPECT_EQ(c.id, e.id);
        EXPECT_EQ(c.windowClass, e.windowClass);
        EXPECT_EQ(c.text, e.text);
        EXPECT_EQ(c.x, e.x);
        EXPECT_EQ(c.y, e.y);
        EXPECT_EQ(c.cx, e.cx);
        EXPECT_EQ(c.cy, e.cy);
        EXPECT_EQ(c.style, e.style);
        EXPECT_EQ(c.exStyle, 0u);
        EXPECT_EQ(c.helpId, 0u);
        EXPECT_EQ(c.extraBytes, 0);
    }
    // No alignment follows the last control, so padding after it would fail here as well. The four
    // expected controls end at 262.
    EXPECT_EQ(in.Offset(), bytes.size()) << "nothing after the last control";
}

#pragma pack(push, 2)
// Packed to 2 because entries lie 14 bytes apart; default alignment would pad the struct to 16,
// and each read after the first would start too late.
struct GroupIconEntry {
    BYTE width, height, colourCount, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)
static_assert(sizeof(GroupIconEntry) == 14);

TEST(Resources, IconHas16By32By48ImagesOf256Colours) {
    const std::vector<BYTE> group = ResourceBytes(RT_GROUP_ICON, IDI_APP);
    ASSERT_GE(group.size(), 6u) << "icon 107 is missing";
    Reader in(group);
    EXPECT_EQ(in.Take<WORD>(), 0);
    EXPECT_EQ(in.Take<WORD>(), 1) << "an icon, not a cursor";
    const WORD count = in.Take<WORD>();
    ASSERT_EQ(count, 3);
    std::set<int> sizes;
    for (int i = 0; i < count; ++i) {
        const auto entry = in.Take<GroupIconEntry>();
        SCOPED_TRACE(int(entry.width));
        sizes.insert(entry.width);
        EXPECT_EQ(entry.height, entry.width);
        EXPECT_EQ(entry.colourCount, 0) << "0 stands for 256 colours";
        EXPECT_EQ(entry.planes, 1);
        EXPECT_EQ(entry.bitCount, 8);

        // The group holds only a directory; each image is a separate resource, found by the
        // entry's id.
        const std::vector<BYTE> image = ResourceBytes(RT_ICON, entry.id);
        ASSERT_EQ(image.size(), entry.bytes);
        BITMAPINFOHEADER header;
        ASSERT_GE(image.size(), sizeof header);
        std::memcpy(&header, image.data(), sizeof header);
        EXPECT_EQ(header.biWidth, entry.width);
        EXPECT_EQ(header.biHeight, 2 * entry.width) << "colour rows and mask rows";
        EXPECT_EQ(header.biBitCount, 8);
        EXPECT_TRUE(header.biClrUsed == 0 || header.biClrUsed == 256) << header.biClrUsed;

        // The artwork, not a flat placeholder: many palette entries in use.
        const size_t pixels = header.biSize + 256 * sizeof(RGBQUAD);
        // Rows are padded to 4 bytes; widths 16, 32 and 48 need no padding.
        const size_t stride = (entry.width + 3) & ~3u;
        ASSERT_GE(image.size(), pixels + stride * entry.width);
        // Colour rows come before the mask, so taking only as many rows as the width keeps mask
        // bytes out of the count.
        std::set<BYTE> used(image.begin() + pixels, image.begin() + pixels + stride * entry.width);
        EXPECT_GE(used.size(), 8u);

        HICON icon = static_cast<HICON>(
            LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_APP), IMAGE_ICON, entry.width, entry.width, 0));
        EXPECT_NE(icon, nullptr);
        if (icon) DestroyIcon(icon);
    }
    // With exactly three entries, a repeated size would leave the set one short.
    EXPECT_EQ(sizes, (std::set<int>{16, 32, 48}));
    // LoadIconA returns a shared icon, which must not be destroyed, unlike the LoadImageA copies
    // above.
    EXPECT_NE(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_APP)), nullptr);
}

TEST(Resources, PreviewBitmapIs96By96At4BitsPerPixel) {
    const std::vector<BYTE> bytes = ResourceBytes(RT_BITMAP, IDB_PREVIEW);
    BITMAPINFOHEADER header;
    ASSERT_GE(bytes.size(), sizeof header) << "bitmap 130 is missing";
    // A bitmap resource has no file header, so its bytes begin with the info header.
    std::memcpy(&header, bytes.data(), sizeof header);
    EXPECT_EQ(header.biWidth, 96);
    EXPECT_EQ(header.biHeight, 96);
    EXPECT_EQ(header.biBitCount, 4);
    // The loaded bitmap may take the display's colour depth, so only its size is compared below;
    // the 4 bits are checked in the stored header.
    HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_PREVIEW));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 96);
    EXPECT_EQ(info.bmHeight, 96);
    DeleteObject(bitmap);
}

}  // namespace
