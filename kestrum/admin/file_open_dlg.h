// The shell's own file chooser (template 130, "File Open"): the device's
// folders as a tree above, the chosen folder's files with name, size and
// date below, and a command bar with OK, cancel and three views. It only
// reads the file system.
#pragma once

#include <string>
#include <vector>

#include "ce/afx/c_ce_command_bar.h"
#include "ce/afx/c_dialog.h"
#include "ce/afx/c_image_list.h"
#include "ce/afx/c_list_ctrl.h"
#include "ce/afx/c_tree_ctrl.h"
#include "ce/storage.h"

class CFileOpenDlg : public CDialog {
 public:
  explicit CFileOpenDlg(CWnd* parent = nullptr);
  ~CFileOpenDlg() override;

  // The views the toolbar offers.
  enum ViewMode { kTwoPanes = 0, kFoldersOnly = 1, kListOnly = 2 };
  // Tree item values: whether a folder's subfolders have been looked for.
  static constexpr LPARAM kNotExpanded = -1;
  static constexpr LPARAM kHasSubfolders = 1;
  static constexpr LPARAM kNoSubfolders = 0;
  // The sort column's background and every other cell's.
  static constexpr COLORREF kSortColumnColour = RGB(224, 224, 255);
  static constexpr COLORREF kCellColour = RGB(255, 255, 255);

  // The size column's text: bytes, then K above 1024 and M above 1048576.
  static std::u16string SizeText(DWORD bytes);

  CListCtrl m_fileList;
  CTreeCtrl m_folderTree;
  // Results. The style controls stay hidden, so these keep their start
  // values unless the dialog is ended by its default OK (Enter).
  int m_hideCommandBar = 0;
  int m_appStyle = -1;  // -1 none, 0 "Windows", 1 "Kiosk Mode"
  CImageList m_headerImages;
  // The shell's, shared by the tree and the list, never destroyed here.
  CImageList m_systemImages;
  std::u16string m_selectedFolder = u"\\";  // always ends with a backslash
  std::u16string m_selectedFile;
  std::u16string m_filter = u"*";
  std::u16string m_datePicture;
  int m_viewMode = kTwoPanes;
  CCeCommandBar* m_commandBar = nullptr;
  BOOL m_fileChosen = FALSE;
  RECT m_treeArea{};
  RECT m_listArea{};
  // 0 unsorted; +(c + 1) column c ascending, -(c + 1) descending.
  int m_sortState = 0;
  int m_splitPosition = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void DeclareMessageMap(CMessageMap& map) override;

 private:
  // One file of the listed folder; a list item's value is its index here.
  struct ListedFile {
    std::u16string name;
    DWORD size = 0;
    FILETIME written{};
  };
  // The list's comparison for the sort state: name, size or date, either way.
  static int CompareListed(LPARAM a, LPARAM b, LPARAM dialog);

  void FillList(const std::u16string& folder);
  std::u16string DateText(const FILETIME& written) const;
  std::u16string ItemPath(HTREEITEM item) const;
  void InsertSubfolders(HTREEITEM item);
  void UpdateHeaderItems();
  void UpdateCommandBar();
  void ComputeAreas();
  void PlacePanes();

  void OnItemExpanding(NMHDR* hdr, LRESULT* result);
  void OnGetDispInfo(NMHDR* hdr, LRESULT* result);
  void OnSelChanged(NMHDR* hdr, LRESULT* result);
  void OnListClick(NMHDR* hdr, LRESULT* result);
  void OnHeaderClick(NMHDR* hdr, LRESULT* result);
  void OnListCustomDraw(NMHDR* hdr, LRESULT* result);
  void OnSize(UINT type, int cx, int cy);
  void OnSettingChange(UINT flags, LPCWSTR section);
  void OnTwoPanes();
  void OnFoldersOnly();
  void OnListOnly();

  std::vector<ListedFile> m_listedFiles;
};
