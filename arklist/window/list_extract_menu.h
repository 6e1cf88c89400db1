// The context menu of the main list and of the table of whole names:
// Extract... and Open (extract_actions.h) for the element selected, taken
// from its archive by the name and path its central record holds.
#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "arklist/engine/catalog/element_record.h"
#include "arklist/engine/find/member_table.h"

class QWidget;
struct Program;

namespace window {

class ExtractActions;
class UrlOpener;

class ListExtractMenu : public QObject {
  public:
    // `selected` gives the element selected, nullopt when none is.
    ListExtractMenu(QWidget& list, Program& p, UrlOpener& urls,
                    std::function<std::optional<ElementRecord>()> selected);
    // The menu's actions, for a second widget that shows the same list.
    void AddTo(QWidget& list);

    ExtractActions* actions = nullptr;

  private:
    // A table of the selected element alone, as the actions take it.
    void TakeSelected();

    Program& p_;
    std::function<std::optional<ElementRecord>()> selected_;
    MemberTable table_;
    bool have_ = false;
};

class CatalogList;

// The menu on `list`'s lines and its table of whole names, for the element
// selected there.
ListExtractMenu* AddListExtractMenu(Program& p, UrlOpener& urls, CatalogList& list);

}  // namespace window
