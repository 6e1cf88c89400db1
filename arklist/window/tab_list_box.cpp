#include "arklist/window/tab_list_box.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstdint>

namespace window {

namespace {

class TabDelegate : public QStyledItemDelegate {
  public:
    explicit TabDelegate(TabListBox* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(list_->LineHeight(index.row()));
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        // Background and selection as the style draws them, the text by hand.
        QStyle* style = opt.widget ? opt.widget->style() : nullptr;
        if (style) style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

        painter->save();
        const bool selected = opt.state & QStyle::State_Selected;
        painter->setPen(opt.palette.color(QPalette::Normal,
                                          selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(opt.font);
        const QFontMetrics fm(opt.font);
        const QRect rect = opt.rect.adjusted(2, 0, 0, 0);
        const QStringList fields = text.split(QLatin1Char('\t'));
        int x = 0;
        for (int i = 0; i < fields.size(); ++i) {
            if (i > 0) x = list_->TabPosition(i - 1, x);
            painter->drawText(QRect(rect.left() + x, rect.top(), rect.width() - x, rect.height()),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, fields[i]);
            x += fm.horizontalAdvance(fields[i]);
        }
        painter->restore();
    }

  private:
    TabListBox* list_;
};

}  // namespace

TabListBox::TabListBox(QWidget* parent) : QListWidget(parent) {
    innerHeight_ = fontMetrics().height();
    setItemDelegate(new TabDelegate(this));
}

void TabListBox::SetTabStops(const std::vector<int>& dialogUnits) {
    stops_ = dialogUnits;
    viewport()->update();
}

void TabListBox::SetPageHeight(int lines, int innerHeight) {
    pageLines_ = std::max(1, lines);
    innerHeight_ = std::max(pageLines_, innerHeight);
    // The view keeps the lines' sizes; a fresh layout asks for the new ones.
    doItemsLayout();
}

int TabListBox::LineHeight(int row) const {
    // Line r ends at (r + 1) * inner / lines, rounded down: the lines add up
    // to the inner height, and no two differ by more than a pixel. Lines past
    // a page (the list never holds them) take the page's last height.
    const int r = std::clamp(row, 0, pageLines_ - 1);
    const auto end = [this](int k) {
        return static_cast<int>(static_cast<int64_t>(k) * innerHeight_ / pageLines_);
    };
    return end(r + 1) - end(r);
}

int TabListBox::TabPosition(int tabIndex, int textWidthSoFar) const {
    const int average = fontMetrics().averageCharWidth();
    if (tabIndex < static_cast<int>(stops_.size())) {
        const int stop = platform::DialogUnitsToPixels(stops_[tabIndex], average);
        // A field that runs past its stop pushes the next one a blank further on.
        return stop > textWidthSoFar ? stop : textWidthSoFar + fontMetrics().horizontalAdvance(' ');
    }
    // Past the last stop (or without stops) tabs fall on the default grid.
    const int step = platform::DialogUnitsToPixels(platform::DEFAULT_TAB_UNITS, average);
    if (step <= 0) return textWidthSoFar;
    return (textWidthSoFar / step + 1) * step;
}

}  // namespace window
