#include "saver/preview/SaverPreview.h"

#include "resources/resource.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace {

// A null name gives the module of the running program, so the bitmap resource has to be linked
// into the test program itself.
HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

// Colours as 0x00RRGGBB.
constexpr uint32_t Black = 0x000000;
constexpr uint32_t DarkGreen = 0x008000;
constexpr uint32_t Blue = 0x0000FF;
constexpr uint32_t White = 0xFFFFFF;

using Picture = std::vector<uint32_t>;   // 96 x 96, top row first

// Rows lie one after another from the top: pixel (5, 2) is element 2 * 96 + 5 = 197. Nothing is
// range-checked, so x and y must lie within the picture.
uint32_t At(const Picture& picture, int x, int y) {
    return picture[static_cast<size_t>(y) * PreviewBitmapSize + x];
}

// Bitmap 130 as stored in the program: its header, palette and pixel indices.
const BITMAPINFOHEADER* StoredPreview() {
    // Type 2 is RT_BITMAP. Such a resource is stored without the file header of a .bmp file, so
    // its data begins directly with the info header.
    HRSRC found = FindResourceA(Instance(), MAKEINTRESOURCEA(IDB_PREVIEW), MAKEINTRESOURCEA(2));
    if (!found) return nullptr;
    // Resource memory belongs to the module and stays valid as long as that is loaded, so there is
    // nothing to free.
    return static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(Instance(), found)));
}

// The stored picture in colours, decoded from its 4-bit rows (bottom row first).
Picture DecodeStoredPreview() {
    const BITMAPINFOHEADER* header = StoredPreview();
    const auto* palette = reinterpret_cast<const RGBQUAD*>(header + 1);
    // Assumes 16 palette entries of 4 bytes behind a 40-byte header, so the pixels begin at byte
    // 40 + 64 = 104. The first test below checks the header size and the bit depth this rests on.
    const auto* bits = reinterpret_cast<const BYTE*>(palette + 16);
    // Rows are padded to a multiple of 4 bytes: 96 pixels of 4 bits are 384 bits, (384 + 31) / 32
    // = 12 double words, 48 bytes.
    const int rowBytes = (PreviewBitmapSize * 4 + 31) / 32 * 4;
    Picture picture(PreviewBitmapSize * PreviewBitmapSize);
    for (int y = 0; y < PreviewBitmapSize; ++y) {
        // The stored rows run upwards, so the top row y = 0 is read from stored row 95, at byte 95
        // * 48 = 4560.
        const BYTE* row = bits + (PreviewBitmapSize - 1 - y) * rowBytes;
        for (int x = 0; x < PreviewBitmapSize; ++x) {
            // Two pixels share a byte, the left one in the high half: x = 4 takes the high half of
            // byte 2 and x = 5 the low half.
            const int index = x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
            const RGBQUAD& c = palette[index];
            picture[static_cast<size_t>(y) * PreviewBitmapSize + x] =
                (uint32_t(c.rgbRed) << 16) | (uint32_t(c.rgbGreen) << 8) | c.rgbBlue;
        }
    }
    return picture;
}

// A 32-bit top-down DIB with a memory DC selected into it.
class CCanvas {
public:
    CCanvas(int width, int height) : Width(width), Height(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        Context = CreateCompatibleDC(nullptr);
        Bitmap = CreateDIBSection(Context, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&Bits),
                                  nullptr, 0);
        Previous = SelectObject(Context, Bitmap);
    }
    ~CCanvas() {
        SelectObject(Context, Previous);
        DeleteObject(Bitmap);
        DeleteDC(Context);
    }
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    HDC Dc() const { return Context; }
    uint32_t At(int x, int y) const {
        GdiFlush();
        return Bits[static_cast<size_t>(y) * Width + x] & 0xFFFFFF;
    }
    void Fill(uint32_t colour) {
        GdiFlush();
        std::fill(Bits, Bits + static_cast<size_t>(Width) * Height, colour);
    }
    // Copies a window's client area as it is on the screen.
    void CopyFrom(HWND window) {
        HDC source = GetDC(window);
        BitBlt(Context, 0, 0, Width, Height, source, 0, 0, SRCCOPY);
        ReleaseDC(window, source);
    }

private:
    int Width;
    int Height;
    HDC Context = nullptr;
    HBITMAP Bitmap = nullptr;
    HGDIOBJ Previous = nullptr;
    uint32_t* Bits = nullptr;
};

// Every pixel of a width x height area: the picture with its top-left corner at
// origin, and outside colour elsewhere. Returns the number of wrong pixels and
// reports the first.
int CountMismatches(const CCanvas& canvas, int width, int height, POINT origin,
                    const Picture& picture, uint32_t outside) {
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int px = x - origin.x;
            const int py = y - origin.y;
            const bool inside =
                px >= 0 && py >= 0 && px < PreviewBitmapSize && py < PreviewBitmapSize;
            // The picture is indexed only for points inside it. An empty picture is therefore
            // allowed as long as origin keeps it clear of the whole area.
            const uint32_t expected = inside ? At(picture, px, py) : outside;
            // The counter goes up for each mismatch, but only the first finds it at 0 and is
            // reported, so a wholly wrong picture gives one message and not thousands.
            if (canvas.At(x, y) != expected && wrong++ == 0)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex
                              << canvas.At(x, y) << ", expected " << expected;
        }
    }
    return wrong;
}

TEST(PreviewPicture, IsSixteenColoursNinetySixSquare) {
    const BITMAPINFOHEADER* header = StoredPreview();
    // Fatal, because the checks after it read through the pointer.
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->biSize, 40u);
    EXPECT_EQ(header->biWidth, 96);
    EXPECT_EQ(header->biHeight, 96);
    EXPECT_EQ(header->biBitCount, 4);
    EXPECT_EQ(header->biCompression, DWORD(BI_RGB));
    // The order matters as well as the colours, since the pixels are indices into this table.
    const std::array<uint32_t, 16> standard = {
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    const auto* palette = reinterpret_cast<const RGBQUAD*>(header + 1);
    for (size_t i = 0; i < standard.size(); ++i) {
        // An RGBQUAD lies in memory as blue, green, red, so the value is put together from its
        // fields and not read as one number.
        const uint32_t colour = (uint32_t(palette[i].rgbRed) << 16) |
                                (uint32_t(palette[i].rgbGreen) << 8) | palette[i].rgbBlue;
        EXPECT_EQ(colour, standard[i]) << "palette entry " << i;
    }
}

// The axes meet at (3, 86). Each of the three ticks rises 3 pixels above the horizontal line, and
// they stand 23 columns apart: 3 + 23 = 26, then 49 and 72.
bool OnAxes(int x, int y) {
    const bool vertical = x == 3 && y <= 86;
    const bool horizontal = y == 86 && x >= 3 && x <= 93;
    const bool tick = (x == 26 || x == 49 || x == 72) && y >= 83 && y <= 85;
    return vertical || horizontal || tick;
}

TEST(PreviewPicture, ShowsBlueAxesAndAGreenTraceWithOnePeak) {
    const Picture picture = DecodeStoredPreview();
    // Starts one past the last row, so a picture without any green in the peak columns ends with
    // 96 and fails the final check.
    int peakTop = PreviewBitmapSize;
    for (int x = 0; x < PreviewBitmapSize; ++x) {
        int greenInColumn = 0;
        for (int y = 0; y < PreviewBitmapSize; ++y) {
            const uint32_t colour = At(picture, x, y);
            const bool peak = x >= 48 && x <= 50;
            // The axes are looked at first: a trace pixel lying on an axis counts as a wrong axis
            // pixel, not as part of the trace.
            if (OnAxes(x, y)) {
                EXPECT_EQ(colour, Blue) << x << ", " << y;
            } else if (colour == DarkGreen) {
                ++greenInColumn;
                EXPECT_TRUE(x >= 6 && x <= 89) << "trace outside its columns at " << x << ", " << y;
                if (peak) {
                    // The three peak columns are free of the row limits that hold for the rest of
                    // the trace; only the highest green row in them is kept.
                    peakTop = std::min(peakTop, y);
                } else {
                    EXPECT_TRUE(y >= 21 && y <= 66) << "trace outside its rows at " << x << ", " << y;
                }
            } else {
                EXPECT_EQ(colour, Black) << x << ", " << y;
            }
        }
        // A line graph: every column of its range is crossed.
        if (x >= 6 && x <= 89) {
            // At least one green pixel is asked for, not exactly one, because a steep piece of the
            // line fills several rows of a column.
            EXPECT_GT(greenInColumn, 0) << "column " << x;
        }
    }
    EXPECT_EQ(peakTop, 1);
}

TEST(PreviewDrawing, CopiesThePictureToAnyOffsetClippedAtTheEdges) {
    const Picture picture = DecodeStoredPreview();
    HBITMAP bitmap = LoadBitmapA(Instance(), MAKEINTRESOURCEA(IDB_PREVIEW));
    ASSERT_NE(bitmap, nullptr);
    struct Case {
        int width, height;
        POINT origin;
    };
    // In the third case the origin (-23, -28) leaves picture columns 23 to 72 and rows 28 to 67
    // visible; in the last one, columns 0 to 49 and rows 0 to 39.
    const Case cases[] = {
        {200, 150, {52, 27}},   // inside
        {96, 96, {0, 0}},       // exactly covering
        {50, 40, {-23, -28}},   // the middle of the picture only
        {120, 100, {70, 60}},   // cut at the right and bottom
    };
    for (const Case& c : cases) {
        CCanvas canvas(c.width, c.height);
        // White does not occur in the picture, so a pixel drawn outside it or left out inside it
        // shows up as a mismatch.
        canvas.Fill(White);
        DrawBitmap(bitmap, canvas.Dc(), c.origin.x, c.origin.y, 96, 96);
        EXPECT_EQ(CountMismatches(canvas, c.width, c.height, c.origin, picture, White), 0)
            << c.width << " x " << c.height;
    }
    DeleteObject(bitmap);
}

TEST(PreviewDrawing, OriginIsTheCentreLessHalfThePicture) {
    struct Case {
        RECT client;
        POINT origin;
    };
    // For 97 x 97 the centre is 97 / 2 = 48, less 48 gives 0, the same as for 96. In the last case
    // -101 / 2 is -50 and -51 / 2 is -25, giving -98 and -73; rounding down would give -99 and
    // -74.
    const Case cases[] = {
        {{0, 0, 200, 150}, {52, 27}},
        {{0, 0, 96, 96}, {0, 0}},
        {{0, 0, 97, 97}, {0, 0}},
        {{0, 0, 50, 40}, {-23, -28}},
        {{0, 0, 1, 1}, {-48, -48}},
        {{0, 0, 0, 0}, {-48, -48}},
        // Halving rounds toward zero on the negative side too.
        {{-101, -51, 0, 0}, {-98, -73}},
    };
    for (const Case& c : cases) {
        const POINT origin = PreviewOrigin(c.client);
        EXPECT_EQ(origin.x, c.origin.x) << c.client.right;
        EXPECT_EQ(origin.y, c.origin.y) << c.client.bottom;
    }
}

TEST(PreviewBitmapOwner, DeletesWhatItLetsGo) {
    HBITMAP first = CreateBitmap(4, 4, 1, 1, nullptr);
    HBITMAP second = CreateBitmap(4, 4, 1, 1, nullptr);
    CPreviewBitmap picture;
    picture.Hold(first);
    EXPECT_EQ(picture.Get(), first);
    picture.Hold(second);
    EXPECT_EQ(GetObjectType(first), 0u) << "the replaced bitmap was not deleted";
    EXPECT_EQ(picture.Get(), second);
    picture.Delete();
    EXPECT_EQ(picture.Get(), nullptr);
    EXPECT_EQ(GetObjectType(second), 0u);
}

// --- the preview run ----------------------------------------------------------
//
// ShowSaverPreview runs its own message loop on this thread, so the test acts
// from inside it: a thread timer runs one step of a script per tick, with the
// preview window as argument. Messages posted by a step are handled before the
// next tick, since a timer tick comes only when the queue is otherwise empty.

using Step = std::function<void(HWND preview)>;

struct Script {
    HWND parent = nullptr;
    std::vector<Step> steps;
    size_t next = 0;
    HBITMAP shown = nullptr;  // the picture the preview window held
    DWORD deadline = 0;
    bool timedOut = false;
};

// A timer callback gets no pointer of the caller's, so the script is reached through this global.
// Tick uses it without a null check: it must be set before the timer starts and cleared only after
// the timer is killed.
Script* Running = nullptr;

HWND FindPreview(HWND parent) {
    return FindWindowExA(parent, nullptr, PreviewClassName, nullptr);
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    Script& script = *Running;
    if (static_cast<LONG>(GetTickCount() - script.deadline) > 0) {
        // Ends the preview the hard way, so a failing test cannot hang.
        script.timedOut = true;
        DestroyWindow(script.parent);
        return;
    }
    HWND preview = FindPreview(script.parent);
    if (preview == nullptr) return;
    if (HBITMAP bitmap = PreviewBitmapOf(preview)) script.shown = bitmap;
    if (script.next >= script.steps.size()) return;
    script.steps[script.next++](preview);
}

// Default processing posts no quit message when the window is destroyed, so a run that ends with
// its parent was ended by the preview's own code.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

class PreviewRun : public testing::Test {
protected:
    static void SetUpTestSuite() {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = ParentProc;
        windowClass.hInstance = Instance();
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = "TEST_PREVIEW_PARENT";
        RegisterClassExA(&windowClass);
    }

    static void TearDownTestSuite() {
        // A test may have destroyed the window already, and the variable then still holds the dead
        // handle.
        if (IsWindow(parent)) DestroyWindow(parent);
    }

    // A visible top-level window whose client area is width x height. One window
    // serves every case (the system takes a while to take a shown window down),
    // made anew only after a test destroyed it.
    static HWND MakeParent(int width, int height) {
        if (!IsWindow(parent))
            parent = CreateWindowExA(0, "TEST_PREVIEW_PARENT", "parent", WS_POPUP | WS_VISIBLE, 20,
                                     20, width, height, nullptr, nullptr, Instance(), nullptr);
        // A window kept from an earlier case gets the new size here. WS_POPUP has no frame, so the
        // client area is exactly width x height.
        SetWindowPos(parent, nullptr, 20, 20, width, height, SWP_NOZORDER);
        UpdateWindow(parent);
        return parent;
    }

    // Runs the preview in parent until it ends, running steps on the way;
    // returns how many steps ran.
    size_t Run(std::vector<Step> steps) {
        Script script;
        script.parent = parent;
        script.steps = std::move(steps);
        script.deadline = GetTickCount() + 20000;
        Running = &script;
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, Tick);
        ShowSaverPreview(Instance(), parent);
        KillTimer(nullptr, timer);
        Running = nullptr;
        shown = script.shown;
        EXPECT_FALSE(script.timedOut) << "the preview did not end";
        return script.next;
    }

    // The picture the last run's window held, if a step saw one, is deleted.
    void ExpectCleanedUp() const {
        if (shown != nullptr) {
            EXPECT_EQ(GetObjectType(shown), 0u) << "the picture was not deleted";
        }
        WNDCLASSEXA info{};
        info.cbSize = sizeof(info);
        EXPECT_FALSE(GetClassInfoExA(Instance(), PreviewClassName, &info))
            << "the preview class is still registered";
    }

    void TearDown() override {
        // A quit message left over from a preview must not reach the next test.
        // The rest is dispatched, so that a pending paint is done and not
        // generated again and again.
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }

    static HWND parent;
    HBITMAP shown = nullptr;
};

HWND PreviewRun::parent = nullptr;

Step PressKey(UINT message = WM_KEYDOWN, WPARAM key = 'X') {
    // Posted and not sent: the step returns first, and the key is then fetched by the preview's
    // own loop like a real one.
    return [message, key](HWND preview) { PostMessageA(preview, message, key, 0); };
}

TEST_F(PreviewRun, PaintsThePictureCentredOnBlackOverTheWholeClientArea) {
    const Picture picture = DecodeStoredPreview();
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{200, 150}, Size{96, 96}, Size{97, 61}, Size{50, 40}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        MakeParent(size.width, size.height);
        HWND seen = nullptr;
        const size_t ran = Run({[&](HWND preview) {
                 seen = preview;
                 char title[32] = {};
                 GetWindowTextA(preview, title, sizeof(title));
                 EXPECT_STREQ(title, "Varnelscope");
                 EXPECT_EQ(GetWindowLongA(preview, GWL_STYLE) & ~WS_CLIPSIBLINGS,
                           LONG(WS_CHILD | WS_VISIBLE));
                 EXPECT_EQ(GetWindowLongA(preview, GWL_EXSTYLE), 0);
                 EXPECT_EQ(GetDlgCtrlID(preview), 0);
                 RECT area{};
                 GetWindowRect(preview, &area);
                 MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
                 EXPECT_EQ(area.left, 0);
                 EXPECT_EQ(area.top, 0);
                 EXPECT_EQ(area.right, size.width);
                 EXPECT_EQ(area.bottom, size.height);
                 EXPECT_NE(PreviewBitmapOf(preview), nullptr);

                 InvalidateRect(preview, nullptr, TRUE);
                 UpdateWindow(preview);
                 CCanvas canvas(size.width, size.height);
                 canvas.CopyFrom(preview);
                 const POINT origin{size.width / 2 - 48, size.height / 2 - 48};
                 EXPECT_EQ(CountMismatches(canvas, size.width, size.height, origin, picture, Black),
                           0);
             },
             PressKey()});
        EXPECT_EQ(ran, 2u);
        EXPECT_FALSE(IsWindow(seen)) << "the preview window outlived its loop";
        EXPECT_TRUE(IsWindow(parent));
        ExpectCleanedUp();
    }
}

TEST_F(PreviewRun, ClosesOnAKeyOrALossOfActivationOnly) {
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        bool closes;
    };
    const Case cases[] = {
        {"a key", WM_KEYDOWN, 'A', true},
        {"escape", WM_KEYDOWN, VK_ESCAPE, true},
        {"a system key", WM_SYSKEYDOWN, VK_F10, true},
        {"deactivation", WM_ACTIVATE, WA_INACTIVE, true},
        {"the application losing activation", WM_ACTIVATEAPP, FALSE, true},
        {"activation", WM_ACTIVATE, WA_ACTIVE, false},
        {"activation by a click", WM_ACTIVATE, WA_CLICKACTIVE, false},
        {"the application gaining activation", WM_ACTIVATEAPP, TRUE, false},
        {"a click", WM_LBUTTONDOWN, MK_LBUTTON, false},
        {"a mouse move", WM_MOUSEMOVE, 0, false},
        {"a character", WM_CHAR, 'x', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeParent(120, 120);
        bool openRightAfter = false;
        // The second step runs only on a preview that is still there.
        const size_t ran = Run({[&](HWND preview) {
                                    EXPECT_EQ(SendMessageA(preview, c.message, c.wParam, 0), 0);
                                    // Closing goes through the queue, never inside the
                                    // message itself.
                                    openRightAfter = IsWindow(preview) != FALSE;
                                },
                                PressKey()});
        EXPECT_TRUE(openRightAfter);
        // A closing message leaves no preview for the second tick, so only one step runs.
        // Otherwise the key in the second step ends the run and the count is 2.
        EXPECT_EQ(ran, c.closes ? 1u : 2u);
        ExpectCleanedUp();
    }
}

TEST_F(PreviewRun, EndsWhenTheParentIsDestroyed) {
    MakeParent(160, 120);
    // Destroying a window destroys its children too, so the preview goes down in the middle of its
    // own loop and the run has to end without any key.
    EXPECT_EQ(Run({[&](HWND) { DestroyWindow(parent); }}), 1u);
    EXPECT_FALSE(IsWindow(parent));
    ExpectCleanedUp();
}

TEST_F(PreviewRun, KeepsItsFirstSizeWhenTheParentChanges) {
    MakeParent(200, 150);
    // SWP_NOMOVE makes the position (0, 0) ignored, so only the size changes. The next step looks
    // at both windows one tick later, after messages posted by the change have been handled.
    const size_t ran = Run({[&](HWND) { SetWindowPos(parent, nullptr, 0, 0, 300, 220, SWP_NOMOVE | SWP_NOZORDER); },
         [&](HWND preview) {
             RECT client{};
             GetClientRect(parent, &client);
             EXPECT_EQ(client.right, 300);
             GetClientRect(preview, &client);
             EXPECT_EQ(client.right, 200);
             EXPECT_EQ(client.bottom, 150);
         },
         PressKey()});
    EXPECT_EQ(ran, 3u);
    ExpectCleanedUp();
}

TEST_F(PreviewRun, AWindowThatCannotBeMadeEndsAtOnceAndFreesEverything) {
    // A parent that is gone: the child cannot be created.
    HWND gone = CreateWindowExA(0, "TEST_PREVIEW_PARENT", "gone", WS_POPUP, 0, 0, 100, 100, nullptr,
                                nullptr, Instance(), nullptr);
    DestroyWindow(gone);
    // Called directly, without a timer or deadline, so the call has to return by itself.
    ShowSaverPreview(Instance(), gone);
    ExpectCleanedUp();
}

TEST_F(PreviewRun, WithoutThePictureTheAreaIsPlainBlack) {
    // The preview's procedure on a child of the test's own class, with no
    // picture held.
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = SaverPreviewProc;
    windowClass.hInstance = Instance();
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = "TEST_PREVIEW_BARE";
    ASSERT_TRUE(RegisterClassExA(&windowClass));
    MakeParent(140, 100);
    HWND bare = CreateWindowExA(0, "TEST_PREVIEW_BARE", "", WS_CHILD | WS_VISIBLE, 0, 0, 140, 100,
                                parent, nullptr, Instance(), nullptr);
    ASSERT_NE(bare, nullptr);
    UpdateWindow(bare);
    CCanvas canvas(140, 100);
    canvas.Fill(White);
    canvas.CopyFrom(bare);
    EXPECT_EQ(CountMismatches(canvas, 140, 100, POINT{-1000, -1000}, {}, Black), 0);
    DestroyWindow(bare);
    UnregisterClassA("TEST_PREVIEW_BARE", Instance());
}

}  // namespace
