// One program's resources gathered from the tables of its parts, so that each
// part keeps its dialogs, menus and texts beside the others without sharing
// one array with them.
#pragma once

#include <initializer_list>
#include <vector>

#include "ce/resources.h"

class MergedResources {
 public:
  MergedResources(std::initializer_list<const kp::res::ResourceTable*> parts);
  MergedResources(const MergedResources&) = delete;
  MergedResources& operator=(const MergedResources&) = delete;

  const kp::res::ResourceTable& table() const { return m_table; }

 private:
  std::vector<kp::res::Dialog> m_dialogs;
  std::vector<kp::res::Menu> m_menus;
  std::vector<kp::res::Toolbar> m_toolbars;
  std::vector<kp::res::String> m_strings;
  std::vector<kp::res::Icon> m_icons;
  std::vector<kp::res::Bitmap> m_bitmaps;
  kp::res::ResourceTable m_table;
};
