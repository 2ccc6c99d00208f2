/*
 * Builds the caption from the path text alone: "\Windows\SpreadsheetViewer.exe" becomes
 * "SpreadsheetVie wer".
 */
#include "shell/slot_caption.h"

#include <algorithm>

std::u16string SlotCaption(std::u16string_view path) {
  const auto slash = path.rfind(u'\\');
  std::u16string caption(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
  // A name of four characters or fewer leaves nothing, and the caption ends up as one blank.
  caption.resize(caption.size() > 4 ? caption.size() - 4 : 0);
  if (caption.size() > kCaptionMaxChars) caption.resize(kCaptionMaxChars);
  if (caption.find(u' ') != std::u16string::npos) return caption;
  const std::size_t breakAt = std::min(caption.size(), kCaptionBreakAt);
  return caption.substr(0, breakAt) + u' ' + caption.substr(breakAt);
}
