// The About dialog run for real under Wine, owned by a window of the test's own.
// A driver thread waits for the dialog to appear, looks at it and acts on it
// the way a user would (keys, buttons, the close box) while the test thread
// sits in DoModal.

#include "about/AboutBox.h"

#include "about/Centering.h"
#include "about/WebPage.h"
#include "resources/resource.h"
#include "state/AppState.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// An upper bound for a stuck run only; a wait ends at the first poll that succeeds.
constexpr ULONGLONG DeadlineMs = 20000;

// Polls until ready() holds or the deadline passes, pumping nothing.
bool WaitUntil(const std::function<bool()>& ready, ULONGLONG timeoutMs = DeadlineMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    // The condition is tried before the clock, so it is tested at least once even with a timeout
    // of zero.
    while (!ready()) {
        if (GetTickCount64() > deadline) return false;
        Sleep(10);
    }
    return true;
}

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TextOf(HWND window) {
    // For a window of another thread in this process the text is fetched by a message, so the
    // driver gets its answer only while the dialog's loop is running. Longer texts are cut to 127
    // characters.
    char text[128] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// The visible dialog box of the given thread, if there is one.
HWND FindDialog(DWORD threadId) {
    HWND found = nullptr;
    EnumThreadWindows(
        threadId,
        [](HWND window, LPARAM out) -> BOOL {
            // "#32770" is the system's class for dialog boxes, which keeps the owner window,
            // living on the same thread, from matching. Asking for visibility as well keeps the
            // driver from acting on a dialog that has been created but not yet shown.
            if (ClassOf(window) != "#32770" || !IsWindowVisible(window)) return TRUE;
            *reinterpret_cast<HWND*>(out) = window;
            // Stops the enumeration, so the first match is the one returned.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Filled by the driver thread and read by the test thread after RunDriven has joined it, which is
// why plain fields are enough. An action may already use what was recorded before it, such as the
// focus.
struct Observation {
    HWND dialog = nullptr;
    std::string caption;
    HWND focus = nullptr;
    HWND owner = nullptr;
    RECT rect{};
    // Stays true when the dialog has no owner, as there is nothing to ask.
    bool ownerEnabled = true;
    // Set last, so it is true only if a dialog appeared and the action ran to its end; the tests
    // check it before trusting the other fields.
    bool acted = false;
    // Left to the action to fill in, before it closes the dialog.
    bool stillOpenAfterAction = false;
};

using Action = std::function<void(HWND dialog, Observation& seen)>;

// Runs the box's modal loop on this thread and `act` on a driver thread once the
// dialog is up. A dialog that never appears is reported, not waited on forever.
INT_PTR RunDriven(const std::function<INT_PTR()>& doModal, const Action& act, Observation& seen) {
    // Taken here because the same call inside the driver would name the driver's own thread, which
    // has no dialog.
    const DWORD uiThread = GetCurrentThreadId();
    std::atomic<bool> returned{false};
    std::thread driver([&] {
        HWND dialog = nullptr;
        // The wait ends when the dialog is found, when doModal has returned without one, or at the
        // deadline. In the last two cases the handle is still null and the driver leaves without
        // setting acted.
        if (!WaitUntil([&] { return returned || (dialog = FindDialog(uiThread)) != nullptr; }) || !dialog) return;
        seen.dialog = dialog;
        seen.caption = TextOf(dialog);
        seen.owner = GetWindow(dialog, GW_OWNER);
        GetWindowRect(dialog, &seen.rect);
        GUITHREADINFO gui{};
        gui.cbSize = sizeof gui;
        // GetFocus would report only the driver's own focus, so the focus of the dialog's thread
        // is asked for by thread id. The call needs cbSize filled in beforehand.
        if (GetGUIThreadInfo(uiThread, &gui)) seen.focus = gui.hwndFocus;
        if (seen.owner) seen.ownerEnabled = IsWindowEnabled(seen.owner);
        act(dialog, seen);
        seen.acted = true;
    });
    const INT_PTR result = doModal();
    // Must come before the join: when no dialog could start, this flag is what releases the driver
    // at its next poll instead of after the full 20 seconds.
    returned = true;
    driver.join();
    return result;
}

// Posted rather than sent, so that the keys pass through the queue of the modal loop, where the
// dialog manager turns Enter and Esc into commands. A sent key would go straight to the window
// procedure. In 0xC0000001 the low part is a repeat count of one and the two top bits mark a key
// that was down and is being released.
void PostKey(HWND target, WPARAM key) {
    PostMessageA(target, WM_KEYDOWN, key, 1);
    PostMessageA(target, WM_KEYUP, key, 0xC0000001);
}

// The owner stands in for the main window; one for the whole suite, because
// making and destroying windows is slow under Wine without a window manager.
class AboutDialog : public testing::Test {
protected:
    static void SetUpTestSuite() {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ABOUT_TEST_OWNER";
        RegisterClassExA(&wc);
        Owner = CreateWindowExA(0, "ABOUT_TEST_OWNER", "Owner", WS_OVERLAPPEDWINDOW, 300, 200, 600, 400, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
        ShowWindow(Owner, SW_SHOWNORMAL);
    }
    static void TearDownTestSuite() { DestroyWindow(Owner); }

    // Puts the shared owner back to a known place and state, since the centring test leaves it off
    // the bottom-right corner after its last case.
    void SetUp() override {
        ASSERT_TRUE(IsWindow(Owner));
        ShowWindow(Owner, SW_SHOWNORMAL);
        SetWindowPos(Owner, nullptr, 300, 200, 600, 400, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Static because a new fixture object is made for each test while the window outlives them
    // all.
    static inline HWND Owner = nullptr;
};

TEST_F(AboutDialog, OpensWithCaptionIconAndFocusOnClose) {
    Observation seen;
    HWND closeButton = nullptr;
    bool iconShown = false;
    std::string closeText, title;
    CAboutBox box;
    EXPECT_EQ(box.Window, nullptr);
    // The action runs on the driver thread and writes to these locals by reference; RunDriven
    // joins that thread before it returns, so they outlive it and can be read afterwards.
    const INT_PTR result = RunDriven([&] { return box.DoModal(Owner); },
                                     [&](HWND dialog, Observation&) {
                                         closeButton = GetDlgItem(dialog, IDOK);
                                         closeText = TextOf(closeButton);
                                         iconShown = SendMessageA(GetDlgItem(dialog, IDC_ABOUT_ICON), STM_GETICON, 0,
                                                                  0) != 0;
                                         // Static controls commonly share the id -1, and
                                         // GetDlgItem returns the first of them, so the title has
                                         // to be the first such control in the dialog.
                                         title = TextOf(GetDlgItem(dialog, -1));
                                         PostMessageA(dialog, WM_CLOSE, 0, 0);
                                     },
                                     seen);
    ASSERT_TRUE(seen.acted) << "the dialog never appeared";
    // 2 is IDCANCEL, the result of closing without the button; the Close button itself is IDOK,
    // which is 1.
    EXPECT_EQ(result, 2);
    EXPECT_EQ(seen.caption, "About");
    EXPECT_EQ(seen.owner, Owner);
    EXPECT_FALSE(seen.ownerEnabled) << "the main window is disabled while the dialog is open";
    EXPECT_TRUE(IsWindowEnabled(Owner)) << "and enabled again afterwards";
    ASSERT_NE(closeButton, nullptr);
    EXPECT_EQ(closeText, "Close");
    EXPECT_EQ(seen.focus, closeButton);
    EXPECT_TRUE(iconShown);
    EXPECT_EQ(title, "Varnelscope v1.0");
    EXPECT_FALSE(IsWindow(seen.dialog));
    EXPECT_EQ(box.Window, nullptr);
}

TEST_F(AboutDialog, EachWayOfClosingGivesItsResult) {
    struct Case {
        const char* what;
        Action act;
        INT_PTR expected;
    };
    // Enter and a click on Close end with IDOK, 1; Esc, the close box and WM_CLOSE end with
    // IDCANCEL, 2.
    const Case cases[] = {
        {"Enter on the focused Close button", [](HWND, Observation& seen) { PostKey(seen.focus, VK_RETURN); }, 1},
        {"Esc", [](HWND, Observation& seen) { PostKey(seen.focus, VK_ESCAPE); }, 2},
        {"clicking Close", [](HWND dialog, Observation&) { PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0); }, 1},
        {"the close box", [](HWND dialog, Observation&) { PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }, 2},
        {"WM_CLOSE", [](HWND dialog, Observation&) { PostMessageA(dialog, WM_CLOSE, 0, 0); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Observation seen;
        CAboutBox box;
        const INT_PTR result = RunDriven([&] { return box.DoModal(Owner); }, c.act, seen);
        ASSERT_TRUE(seen.acted) << "the dialog never appeared";
        ASSERT_NE(seen.focus, nullptr);
        EXPECT_EQ(result, c.expected);
        EXPECT_FALSE(IsWindow(seen.dialog));
    }
}

enum class OwnerState { Normal, Minimised, Hidden, None };

// The primary monitor's area without the taskbar, read at run time so that the expected corners
// hold on any screen size.
RECT WorkArea() {
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

TEST_F(AboutDialog, CentresOnTheOwnerOrTheWorkAreaAndStaysInside) {
    const RECT work = WorkArea();
    struct Case {
        const char* what;
        OwnerState state;
        RECT owner;
        // Where the dialog's top-left corner must be, given its size.
        std::function<POINT(int width, int height)> expected;
    };
    // Halves are rounded separately, which matters for odd sizes: with a work area from 0 to 1024
    // and a width of 301 the left edge is 512 - 150 = 362, where (1024 - 301) / 2 would give 361.
    auto onWorkArea = [work](int w, int h) {
        return POINT{(work.left + work.right) / 2 - w / 2, (work.top + work.bottom) / 2 - h / 2};
    };
    // The first owner spans 300 to 900 and 200 to 600, so its centre is (600, 400); the odd-sized
    // one has its centre rounded down to (350, 250). The last two owners have centres outside the
    // work area, 200 pixels past its left or right edge, so the dialog must be pushed back to
    // touch the corner.
    const Case cases[] = {
        {"over the owner", OwnerState::Normal, {300, 200, 900, 600},
         [](int w, int h) { return POINT{600 - w / 2, 400 - h / 2}; }},
        {"over an odd-sized owner", OwnerState::Normal, {101, 51, 600, 450},
         [](int w, int h) { return POINT{(101 + 600) / 2 - w / 2, (51 + 450) / 2 - h / 2}; }},
        {"owner minimised", OwnerState::Minimised, {300, 200, 900, 600}, onWorkArea},
        {"owner hidden", OwnerState::Hidden, {300, 200, 900, 600}, onWorkArea},
        {"no owner", OwnerState::None, {300, 200, 900, 600}, onWorkArea},
        {"owner off the top-left corner", OwnerState::Normal, {work.left - 500, work.top - 400, work.left + 100, work.top + 100},
         [work](int, int) { return POINT{work.left, work.top}; }},
        {"owner off the bottom-right corner", OwnerState::Normal,
         {work.right - 100, work.bottom - 80, work.right + 500, work.bottom + 400},
         [work](int w, int h) { return POINT{work.right - w, work.bottom - h}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Placed while it is still shown normally; minimising or hiding comes after, so each case
        // starts from the rectangle it names.
        SetWindowPos(Owner, nullptr, c.owner.left, c.owner.top, c.owner.right - c.owner.left,
                     c.owner.bottom - c.owner.top, SWP_NOZORDER | SWP_NOACTIVATE);
        if (c.state == OwnerState::Minimised) ShowWindow(Owner, SW_MINIMIZE);
        if (c.state == OwnerState::Hidden) ShowWindow(Owner, SW_HIDE);
        Observation seen;
        CAboutBox box;
        const INT_PTR result = RunDriven([&] { return box.DoModal(c.state == OwnerState::None ? nullptr : Owner); },
                                         [](HWND dialog, Observation&) { PostMessageA(dialog, WM_CLOSE, 0, 0); }, seen);
        // Shown again ahead of the assertions, because the next case places the owner as a normal
        // window.
        ShowWindow(Owner, SW_SHOWNORMAL);
        ASSERT_TRUE(seen.acted) << "the dialog never appeared";
        EXPECT_EQ(result, 2);
        // The dialog's size is measured, not assumed, as it depends on the font its template is
        // scaled by.
        const int width = seen.rect.right - seen.rect.left;
        const int height = seen.rect.bottom - seen.rect.top;
        ASSERT_GT(width, 0);
        const POINT corner = c.expected(width, height);
        EXPECT_EQ(seen.rect.left, corner.x);
        EXPECT_EQ(seen.rect.top, corner.y);
    }
}

// Registers a document type of the test's own with the probe program as its
// "open" command, so that opening a document can be seen without starting
// whatever the system would start for a real internet shortcut.
class WebPageButton : public AboutDialog {
protected:
    static constexpr char Extension[] = ".vsabouttest";
    static constexpr char ClassKey[] = "Software\\Classes\\VarnelscopeAboutTest.Document";

    // Opening a document takes two registry steps: the extension's default value names the
    // document class, and the class's open command names the probe program.
    void SetUp() override {
        AboutDialog::SetUp();
        Directory = GetModuleDirectory();
        ASSERT_FALSE(Directory.empty());
        LogFile = Directory + "about_open_probe.log";
        // The probe appends to its log, so lines from an earlier run would be counted as openings
        // of this one.
        std::remove(LogFile.c_str());
        // A process started from this one inherits its environment, which is how the probe learns
        // where to write.
        ASSERT_TRUE(SetEnvironmentVariableA("VARNELSCOPE_ABOUT_PROBE_LOG", LogFile.c_str()));
        // The quotes keep paths with spaces in one piece, and the shell puts the document's path
        // in place of %1.
        const std::string command = "\"" + Directory + "about_open_probe.exe\" \"%1\"";
        SetDefault(std::string("Software\\Classes\\") + Extension, "VarnelscopeAboutTest.Document");
        SetDefault(std::string(ClassKey) + "\\shell\\open\\command", command);
        SavedName = App.WebShortcutName;
    }
    void TearDown() override {
        App.WebShortcutName = SavedName;
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string("Software\\Classes\\") + Extension).c_str());
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, ClassKey);
        // Empty unless the test wrote a shortcut file.
        if (!Shortcut.empty()) std::remove(Shortcut.c_str());
        std::remove(LogFile.c_str());
    }

    static void SetDefault(const std::string& path, const std::string& value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // An empty value name stands for the key's default value. The size of a REG_SZ includes
        // the closing zero, hence the added one.
        RegSetValueExA(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1));
        RegCloseKey(key);
    }

    // Reads the log afresh on each call, so it can be polled while probes are still starting. A
    // log not yet created gives an empty list.
    std::vector<std::string> Opened() const {
        std::vector<std::string> lines;
        std::ifstream in(LogFile);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::string Directory, LogFile, Shortcut;
    const char* SavedName = nullptr;
};

TEST_F(WebPageButton, OpensTheShortcutBesideTheProgramAndStaysOpen) {
    App.WebShortcutName = "Web.vsabouttest";
    Shortcut = Directory + App.WebShortcutName;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // dialog opens. The probe records only the path it is given and never reads the contents.
    std::ofstream(Shortcut) << "[InternetShortcut]\r\nURL=https://varnelscope.example/\r\n";

    Observation seen;
    CAboutBox box;
    const INT_PTR result = RunDriven([&] { return box.DoModal(Owner); },
                                     [&](HWND dialog, Observation& s) {
                                         HWND button = GetDlgItem(dialog, IDC_WEBPAGE);
                                         PostMessageA(button, BM_CLICK, 0, 0);
                                         PostMessageA(button, BM_CLICK, 0, 0);
                                         // The probes are separate processes that write some time
                                         // after the clicks, so the driver waits for both lines. A
                                         // timeout is not reported here but shows up in the count
                                         // checked below.
                                         WaitUntil([&] { return Opened().size() >= 2; });
                                         // Looked at before WM_CLOSE is posted, or the dialog
                                         // might already be gone.
                                         s.stillOpenAfterAction = IsWindow(dialog) && IsWindowVisible(dialog);
                                         PostMessageA(dialog, WM_CLOSE, 0, 0);
                                     },
                                     seen);
    ASSERT_TRUE(seen.acted) << "the dialog never appeared";
    EXPECT_TRUE(seen.stillOpenAfterAction);
    EXPECT_EQ(result, 2);
    const std::vector<std::string> opened = Opened();
    ASSERT_EQ(opened.size(), 2u) << "pressed twice, opened twice";
    // Compared without regard to case, since Windows paths name the same file either way.
    for (const std::string& path : opened) EXPECT_EQ(_stricmp(path.c_str(), Shortcut.c_str()), 0) << path;
}

TEST_F(WebPageButton, AMissingShortcutLeavesTheDialogAsItIs) {
    App.WebShortcutName = "Missing.vsabouttest";
    Observation seen;
    CAboutBox box;
    const INT_PTR result = RunDriven([&] { return box.DoModal(Owner); },
                                     [&](HWND dialog, Observation& s) {
                                         // Sent, not posted: the call returns once the click has
                                         // been handled, so the next line sees the dialog as the
                                         // failed opening left it.
                                         SendMessageA(GetDlgItem(dialog, IDC_WEBPAGE), BM_CLICK, 0, 0);
                                         s.stillOpenAfterAction = IsWindow(dialog) && IsWindowVisible(dialog);
                                         PostKey(s.focus, VK_RETURN);
                                     },
                                     seen);
    ASSERT_TRUE(seen.acted) << "the dialog never appeared";
    EXPECT_TRUE(seen.stillOpenAfterAction);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(Opened().empty());
}

// Reaches the layer underneath with a template id the program does not have.
class CMissingTemplateBox : public CAboutBox {
public:
    INT_PTR Run(HWND owner) { return RunModal(9999, owner); }
};

TEST_F(AboutDialog, ReturnsMinusOneWhenTheDialogCannotStart) {
    // Gives a handle that is not null but no longer names a window, a different case from having
    // no owner.
    HWND gone = CreateWindowExA(0, "ABOUT_TEST_OWNER", "Gone", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(DestroyWindow(gone));
    struct Case {
        const char* what;
        std::function<INT_PTR()> run;
    };
    const Case cases[] = {
        {"destroyed owner", [gone] { return CAboutBox().DoModal(gone); }},
        {"missing template", [] { return CMissingTemplateBox().Run(Owner); }},
        {"missing template, no owner", [] { return CMissingTemplateBox().Run(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Observation seen;
        // The close message is there only for a dialog that appears against expectation, so that
        // such a failure ends the test instead of leaving it in the modal loop.
        const INT_PTR result =
            RunDriven(c.run, [](HWND dialog, Observation&) { PostMessageA(dialog, WM_CLOSE, 0, 0); }, seen);
        EXPECT_FALSE(seen.acted) << "no dialog may appear";
        EXPECT_EQ(result, -1);
    }
    // A failed start leaves nothing behind for the next dialog.
    Observation seen;
    CAboutBox box;
    EXPECT_EQ(RunDriven([&] { return box.DoModal(Owner); },
                        [](HWND dialog, Observation&) { PostMessageA(dialog, WM_CLOSE, 0, 0); }, seen),
              2);
    EXPECT_TRUE(seen.acted);
}

// Calls the message handler directly with a null window, so no dialog is needed. The last argument
// picks the message map; where it is left out, the default applies.
TEST(AboutBoxMessages, OnlyItsOwnCommandsOfMapZeroAreHandled) {
    CAboutBox box;
    LRESULT result = 0;
    EXPECT_FALSE(box.ProcessWindowMessage(nullptr, WM_COMMAND, IDOK, 0, result, 1)) << "another message map";
    EXPECT_FALSE(box.ProcessWindowMessage(nullptr, WM_COMMAND, IDC_ABOUT_ICON + 100, 0, result));
    EXPECT_FALSE(box.ProcessWindowMessage(nullptr, WM_PAINT, 0, 0, result));
    // A bare Enter key is not the box's business: the dialog manager turns it into a command
    // first.
    EXPECT_FALSE(box.ProcessWindowMessage(nullptr, WM_KEYDOWN, VK_RETURN, 0, result));
}

TEST(ModuleDirectory, IsTheDirectoryOfThisProgram) {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    ASSERT_GT(length, 0u);
    // Keeps the separator: in "C:\dir\a.exe" the last one is at index 6, so the first 7
    // characters, "C:\dir\", are taken. The fixture above relies on that ending when it appends
    // file names directly.
    const std::string expected(path, std::string(path).find_last_of("\\/") + 1);
    EXPECT_EQ(std::string(GetModuleDirectory()), expected);
    EXPECT_EQ(GetModuleDirectory(), App.ModuleDirectory);
    EXPECT_EQ(std::string(App.ModuleDirectory).back(), '\\');
}

}  // namespace
