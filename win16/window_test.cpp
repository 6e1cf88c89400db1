/*
 * Checks handles, focus, tab stops and message delivery on real widgets under one QApplication.
 * The handle table lasts for the whole run, so handle numbers depend on which tests ran before;
 * the tests compare handles with each other instead of expecting fixed numbers. Widgets live
 * inside their test and give their handles and handlers back at its end, which keeps a later
 * broadcast from reaching them.
 */
#include "win16/window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace {

// One application for the whole run, made before any test and destroyed
// after the last: an application object left to the exit handlers would
// outlive the input devices its shown windows registered.
class Application : public ::testing::Environment {
  public:
    void SetUp() override {
        // Static because QApplication keeps a reference to argc and uses argv for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "win16_tests";
        static char* argv[] = {name, nullptr};
        // If an application already exists, app_ stays null and TearDown deletes nothing that
        // belongs to someone else.
        if (QApplication::instance() == nullptr) app_ = new QApplication(argc, argv);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

  private:
    QApplication* app_ = nullptr;
};
// GoogleTest takes ownership of the environment and deletes it. Registration happens during static
// initialisation, before the tests are run.
[[maybe_unused]] ::testing::Environment* const kApplication =
    ::testing::AddGlobalTestEnvironment(new Application);

void App() { ASSERT_NE(QApplication::instance(), nullptr); }

// A list box as far as LB_SETTABSTOPS goes: it keeps what it is given.
class StopList : public QWidget, public win16::TabStopTarget {
  public:
    void SetTabStops(const std::vector<int>& dialogUnits) override {
        stops = dialogUnits;
        ++calls;
    }
    // Starts with a value no test sends, so that an empty list proves that the stops were cleared
    // and not just never set.
    std::vector<int> stops{-1};
    int calls = 0;
};

TEST(WindowHandles, AreSixteenBitNeverZeroAndOnePerWidget) {
    App();
    QWidget a;
    QWidget b;
    const HWND ha = win16::HandleOf(&a);
    const HWND hb = win16::HandleOf(&b);
    EXPECT_NE(ha, 0);
    EXPECT_NE(hb, 0);
    EXPECT_NE(ha, HWND_BROADCAST);
    EXPECT_NE(ha, hb);
    EXPECT_EQ(win16::HandleOf(&a), ha);
    EXPECT_EQ(win16::WidgetOf(ha), &a);
    EXPECT_EQ(win16::WidgetOf(hb), &b);
    EXPECT_EQ(win16::HandleOf(nullptr), 0);
    EXPECT_EQ(win16::WidgetOf(0), nullptr);
    EXPECT_EQ(win16::WidgetOf(HWND_BROADCAST), nullptr);
}

TEST(WindowHandles, GoWithTheirWidgetAndAreNotGivenTwiceWhileLive) {
    App();
    auto first = std::make_unique<QWidget>();
    const HWND gone = win16::HandleOf(first.get());
    first.reset();
    EXPECT_EQ(win16::WidgetOf(gone), nullptr);
    // The old handle must not be brought back to life by storing a handler under it.
    EXPECT_FALSE(win16::SetWindowProc(gone, [](HWND, UINT, WPARAM, intptr_t) { return 1; }));

    // Keeps all the widgets alive at once; otherwise a handle could rightly come round again.
    std::vector<std::unique_ptr<QWidget>> live;
    std::set<HWND> handles;
    for (int i = 0; i < 200; ++i) {
        live.push_back(std::make_unique<QWidget>());
        handles.insert(win16::HandleOf(live.back().get()));
    }
    // The set drops duplicates, so equal sizes mean that no two live widgets share a handle.
    EXPECT_EQ(handles.size(), live.size());
    EXPECT_FALSE(handles.contains(0));
}

TEST(WindowHandles, FocusAndActiveWindowAnswerWithHandles) {
    App();
    // Plain focusable widgets: nothing to draw, so no font is loaded.
    QWidget top;
    // Owned by top, which deletes both children when it goes out of scope.
    auto* one = new QWidget(&top);
    auto* two = new QWidget(&top);
    one->setFocusPolicy(Qt::StrongFocus);
    two->setFocusPolicy(Qt::StrongFocus);
    top.show();
    top.activateWindow();
    // Activation arrives as an event, so the queue has to run before the active window can be
    // asked for.
    QApplication::processEvents();
    if (QApplication::activeWindow() != &top) GTEST_SKIP() << "no active window on this platform";

    EXPECT_EQ(GetActiveWindow(), win16::HandleOf(&top));
    const HWND h1 = win16::HandleOf(one);
    const HWND h2 = win16::HandleOf(two);
    // The result is not checked: which widget had the focus after the window was shown is not
    // settled here.
    SetFocus(h1);
    EXPECT_EQ(GetFocus(), h1);
    EXPECT_EQ(SetFocus(h2), h1);
    EXPECT_EQ(GetFocus(), h2);
    EXPECT_TRUE(two->hasFocus());
    // A handle that names no window leaves the focus where it is.
    EXPECT_EQ(SetFocus(0x7FFE), 0);
    EXPECT_EQ(GetFocus(), h2);
}

TEST(ListBoxMessages, SetTabStopsGivesTheStopsAndCountZeroClearsThem) {
    App();
    StopList list;
    const HWND h = win16::HandleOf(&list);
    const int16_t stops[] = {72, 144, 196};
    EXPECT_EQ(SendMessage(h, LB_SETTABSTOPS, 3, reinterpret_cast<intptr_t>(stops)), TRUE);
    EXPECT_EQ(list.stops, (std::vector<int>{72, 144, 196}));
    EXPECT_EQ(SendMessage(h, LB_SETTABSTOPS, 0, 0), TRUE);
    EXPECT_TRUE(list.stops.empty());
    // Clearing also reaches the list box, as a call with no stops, so both messages count.
    EXPECT_EQ(list.calls, 2);

    // A widget that is no list box refuses the message.
    QWidget plain;
    // Returns before the array is read, since the cast to TabStopTarget fails first.
    EXPECT_EQ(
        SendMessage(win16::HandleOf(&plain), LB_SETTABSTOPS, 3, reinterpret_cast<intptr_t>(stops)),
        FALSE);
    EXPECT_EQ(SendMessage(0x7FFE, LB_SETTABSTOPS, 0, 0), 0);
}

TEST(ListBoxMessages, DialogUnitsAreQuartersOfTheAverageCharacterWidth) {
    // 72 units at 8 pixels: 72 * 8 / 4 = 144. The default of 32 units at 6 pixels gives 192 / 4 =
    // 48.
    EXPECT_EQ(win16::DialogUnitsToPixels(72, 8), 144);
    EXPECT_EQ(win16::DialogUnitsToPixels(LB_DEFAULT_TAB_UNITS, 6), 48);
    EXPECT_EQ(win16::DialogUnitsToPixels(0, 7), 0);
}

TEST(WindowMessages, AMessageGoesToTheWindowsHandler) {
    App();
    QWidget w;
    const HWND h = win16::HandleOf(&w);
    EXPECT_EQ(SendMessage(h, 0x0400, 1, 2), 0);  // no handler yet
    ASSERT_TRUE(win16::SetWindowProc(h, [](HWND, UINT message, WPARAM wParam, intptr_t lParam) {
        return static_cast<LRESULT>(message + wParam + lParam);
    }));
    // 0x0400 + 1 + 2: the sum shows that all three values arrive and that the handler's result
    // comes back unchanged.
    EXPECT_EQ(SendMessage(h, 0x0400, 1, 2), 0x0403);
}

TEST(WindowMessages, TheSettingsBroadcastReachesEveryTopLevelWindowAtOnce) {
    App();
    QWidget first;
    QWidget second;
    QWidget withoutHandler;
    auto* child = new QWidget(&first);
    std::vector<std::string> heard;
    const auto listen = [&](const char* who) {
        // Takes who by value, as listen's parameter is gone once it returns; heard outlives the
        // handlers' use and is taken by reference.
        return [&heard, who](HWND, UINT message, WPARAM, intptr_t lParam) -> LRESULT {
            if (message == WM_WININICHANGE) {
                heard.push_back(std::string(who) + ":" + reinterpret_cast<const char*>(lParam));
            }
            // Not zero, so that the 0 expected from the broadcast cannot have come from a handler.
            return 5;
        };
    };
    win16::SetWindowProc(win16::HandleOf(&first), listen("first"));
    win16::SetWindowProc(win16::HandleOf(&second), listen("second"));
    // Has a handler but is no top-level window, so it must stay silent.
    win16::SetWindowProc(win16::HandleOf(child), listen("child"));
    // Has an entry in the table but no handler: the broadcast has to pass over it without calling
    // an empty function.
    win16::HandleOf(&withoutHandler);

    const char section[] = "windows";
    EXPECT_EQ(SendMessage(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<intptr_t>(section)),
              0);
    // The order in which Qt lists top-level windows is not part of the contract.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"first:windows", "second:windows"}));
}

}  // namespace
