/*
 * Copies the entries of several tables, in the order given, into one vector per kind and exposes
 * them as a single table.
 */
#include "resources/merged_resources.h"

namespace {

template <class T>
void Append(std::vector<T>& all, std::span<const T> part) {
  all.insert(all.end(), part.begin(), part.end());
}

}  // namespace

MergedResources::MergedResources(std::initializer_list<const kp::res::ResourceTable*> parts) {
  for (const kp::res::ResourceTable* part : parts) {
    Append(m_dialogs, part->dialogs);
    Append(m_menus, part->menus);
    Append(m_toolbars, part->toolbars);
    Append(m_strings, part->strings);
    Append(m_icons, part->icons);
    Append(m_bitmaps, part->bitmaps);
  }
  // Set only after the loop: growing a vector may move its entries, which would leave an earlier
  // view dangling.
  m_table = {m_dialogs, m_menus, m_toolbars, m_strings, m_icons, m_bitmaps};
}
