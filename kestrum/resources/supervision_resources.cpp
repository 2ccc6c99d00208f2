/*
 * Supplies the menu that lists running tasks, as one popup holding 25 placeholder entries. Each
 * entry pairs an id from ID_TASK_ENTRIES with a caption, and the popup, the menu and the resource
 * table wrap these in turn. The caption's number is not the index: index 10 reads "Task11" and
 * index 20 reads "Task25". Code must therefore find an entry by its id.
 */
#include "resources/admin_resources.h"
#include "resources/resource_ids.h"

namespace {

using kp::res::item;
using kp::res::MenuItem;
using kp::res::popup;

// --- The task menu: placeholders that the task command fills with window
// titles; the names skip the numbers of the ids that other commands use.
constexpr MenuItem kTaskItems[] = {
    item(ID_TASK_ENTRIES[0], u"Task0"),   item(ID_TASK_ENTRIES[1], u"Task1"),   item(ID_TASK_ENTRIES[2], u"Task2"),
    item(ID_TASK_ENTRIES[3], u"Task3"),   item(ID_TASK_ENTRIES[4], u"Task4"),   item(ID_TASK_ENTRIES[5], u"Task5"),
    item(ID_TASK_ENTRIES[6], u"Task6"),   item(ID_TASK_ENTRIES[7], u"Task7"),   item(ID_TASK_ENTRIES[8], u"Task8"),
    item(ID_TASK_ENTRIES[9], u"Task9"),   item(ID_TASK_ENTRIES[10], u"Task11"), item(ID_TASK_ENTRIES[11], u"Task12"),
    item(ID_TASK_ENTRIES[12], u"Task13"), item(ID_TASK_ENTRIES[13], u"Task16"), item(ID_TASK_ENTRIES[14], u"Task17"),
    item(ID_TASK_ENTRIES[15], u"Task18"), item(ID_TASK_ENTRIES[16], u"Task19"), item(ID_TASK_ENTRIES[17], u"Task20"),
    item(ID_TASK_ENTRIES[18], u"Task21"), item(ID_TASK_ENTRIES[19], u"Task22"), item(ID_TASK_ENTRIES[20], u"Task25"),
    item(ID_TASK_ENTRIES[21], u"Task26"), item(ID_TASK_ENTRIES[22], u"Task27"), item(ID_TASK_ENTRIES[23], u"Task28"),
    item(ID_TASK_ENTRIES[24], u"Task29"),
};
constexpr MenuItem kTaskMenu[] = {popup(u"Menu", kTaskItems)};
constexpr kp::res::Menu kMenus[] = {{IDR_TASK_MENU, kTaskMenu}};

}  // namespace

const kp::res::ResourceTable& SupervisionResources() {
  // Only the menus are set here; the table's other members keep their defaults.
  static const kp::res::ResourceTable table{.menus = kMenus};
  return table;
}
