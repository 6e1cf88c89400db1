/*
 * Gives Qt widgets 16-bit handles and delivers messages to them by direct call. HandleOf enters a
 * widget in two maps, one from handle to entry and one from widget to handle; they must change
 * together, and the widget's destroyed signal takes it out of both. SendMessage finds the entry by
 * handle and passes the message to the tab stop interface or to the handler that SetWindowProc
 * stored. The table has no lock, so calls must stay on the application's thread.
 */
#include "win16/window.h"

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <unordered_map>
#include <vector>

namespace {

// The QPointer becomes null when the widget dies, so a lookup cannot return a dangling pointer.
struct Entry {
    QPointer<QWidget> widget;
    win16::WindowProc proc;
};

struct HandleTable {
    std::unordered_map<HWND, Entry> byHandle;
    std::unordered_map<const QWidget*, HWND> byWidget;
    HWND last = 0;
};

// Never destroyed: widgets that outlive static destruction still release
// their handles into it.
HandleTable& Table() {
    static HandleTable* const table = new HandleTable;
    return *table;
}

// The next free handle after the last one given: never 0 and never the
// broadcast value, and never one that a live widget holds.
HWND NextHandle(HandleTable& t) {
    // Counting on from the last handle keeps a released one out of use until the numbers have gone
    // round. After 0xFFFE come 0xFFFF and 0, both skipped, and then 1.
    for (;;) {
        t.last = static_cast<HWND>(t.last + 1);
        if (t.last == 0 || t.last == HWND_BROADCAST) continue;
        if (!t.byHandle.contains(t.last)) return t.last;
    }
}

void Release(HWND hwnd) {
    HandleTable& t = Table();
    auto it = t.byHandle.find(hwnd);
    if (it == t.byHandle.end()) return;
    t.byHandle.erase(it);
    // The destroyed signal's handler passes on just the handle, so the widget's entry is searched
    // for by value. One widget holds a handle, hence the break.
    for (auto w = t.byWidget.begin(); w != t.byWidget.end(); ++w) {
        if (w->second == hwnd) {
            t.byWidget.erase(w);
            break;
        }
    }
}

LRESULT SetTabStops(QWidget* widget, WPARAM count, intptr_t lParam) {
    // A cast across to an unrelated base: it succeeds only if the widget's class derives from both
    // QWidget and TabStopTarget.
    auto* target = dynamic_cast<win16::TabStopTarget*>(widget);
    if (target == nullptr) return FALSE;
    std::vector<int> stops;
    const auto* values = reinterpret_cast<const int16_t*>(lParam);
    // A null array is accepted with count 0, which hands the list box an empty vector and so
    // clears its stops.
    if (count > 0 && values == nullptr) return FALSE;
    stops.reserve(count);
    for (WPARAM i = 0; i < count; ++i) stops.push_back(values[i]);
    target->SetTabStops(stops);
    return TRUE;
}

}  // namespace

namespace win16 {

HWND HandleOf(QWidget* widget) {
    if (widget == nullptr) return 0;
    HandleTable& t = Table();
    if (auto it = t.byWidget.find(widget); it != t.byWidget.end()) return it->second;
    const HWND hwnd = NextHandle(t);
    t.byHandle[hwnd] = Entry{widget, {}};
    t.byWidget[widget] = hwnd;
    // The widget's address may be reused by a later one: the handle goes
    // with the widget, before anything else can be built there.
    QObject::connect(widget, &QObject::destroyed, [hwnd] { Release(hwnd); });
    return hwnd;
}

QWidget* WidgetOf(HWND hwnd) {
    HandleTable& t = Table();
    auto it = t.byHandle.find(hwnd);
    if (it == t.byHandle.end()) return nullptr;
    return it->second.widget.data();
}

bool SetWindowProc(HWND hwnd, WindowProc proc) {
    HandleTable& t = Table();
    auto it = t.byHandle.find(hwnd);
    // An empty proc is stored like any other; SendMessage tests for it before calling.
    if (it == t.byHandle.end() || it->second.widget.isNull()) return false;
    it->second.proc = std::move(proc);
    return true;
}

int DialogUnitsToPixels(int dialogUnits, int averageCharWidth) {
    // Multiplies first to lose less in the division: 3 units at width 6 give 18 / 4 = 4, while 6 /
    // 4 * 3 would give 3.
    return dialogUnits * averageCharWidth / 4;
}

}  // namespace win16

extern "C" {

HWND GetActiveWindow() { return win16::HandleOf(QApplication::activeWindow()); }

HWND GetFocus() { return win16::HandleOf(QApplication::focusWidget()); }

HWND SetFocus(HWND hwnd) {
    // Read before the focus moves, since afterwards the previous holder is no longer known.
    const HWND before = GetFocus();
    if (hwnd == 0) {
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        return before;
    }
    QWidget* widget = win16::WidgetOf(hwnd);
    if (widget == nullptr) return 0;
    widget->setFocus(Qt::OtherFocusReason);
    return before;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, intptr_t lParam) {
    if (hwnd == HWND_BROADCAST) {
        // Handlers may open or close windows: collect the receivers first.
        std::vector<HWND> receivers;
        for (QWidget* top : QApplication::topLevelWidgets())
            receivers.push_back(win16::HandleOf(top));
        // Each handle is looked up afresh, so a window closed by an earlier handler drops out.
        for (HWND receiver : receivers) {
            auto& table = Table().byHandle;
            auto it = table.find(receiver);
            if (it == table.end() || !it->second.proc) continue;
            // A copy, because the handler may replace itself or close its own window, which would
            // destroy the stored function while it runs.
            win16::WindowProc proc = it->second.proc;
            proc(receiver, message, wParam, lParam);
        }
        return 0;
    }
    QWidget* widget = win16::WidgetOf(hwnd);
    if (widget == nullptr) return 0;
    if (message == LB_SETTABSTOPS) return SetTabStops(widget, wParam, lParam);
    // WidgetOf has just found this handle, so the subscript cannot add an entry. The handler is
    // copied for the same reason as in the broadcast.
    win16::WindowProc proc = Table().byHandle[hwnd].proc;
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

}  // extern "C"
