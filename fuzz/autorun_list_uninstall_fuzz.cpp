// The storage card's start-up list \2577\AUTOUSER.DAT as the uninstaller
// filters it: every other line kept byte for byte, the shell's lines gone.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "device_text.h"
#include "fuzz_check.h"
#include "supervision/self_installation.h"
#include "uninstall/installation_removal.h"

namespace {

// A stream that collects what is written to it, closed with the object.
class Collected {
 public:
  Collected() : m_file(open_memstream(&m_data, &m_size)) { FUZZ_CHECK(m_file != nullptr); }
  ~Collected() {
    if (m_file) std::fclose(m_file);
    std::free(m_data);
  }
  Collected(const Collected&) = delete;
  Collected& operator=(const Collected&) = delete;

  FILE* get() const { return m_file; }
  std::string Close() {
    std::fclose(m_file);
    m_file = nullptr;
    return std::string(m_data, m_size);
  }

 private:
  char* m_data = nullptr;
  std::size_t m_size = 0;
  FILE* m_file;
};

std::string Filtered(const std::string& list) {
  const TextStream from(list);
  Collected to;
  FUZZ_CHECK(FilterAutorunList(from.get(), to.get()));
  return to.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string list(data, data + size);
  const std::string filtered = Filtered(list);
  // The lines of the list that do not name the shell, in order and whole.
  std::string kept;
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = list.find('\n', at);
    const std::size_t next = end == std::string::npos ? list.size() : end + 1;
    const std::string line = list.substr(at, next - at);
    if (!NamesShellProgram(line)) kept += line;
    at = next;
  }
  FUZZ_CHECK(filtered == kept);
  // The shell, started again afterwards, finds itself no longer listed.
  const TextStream text(DeviceTextOf(filtered));
  FUZZ_CHECK(FirstListedShellIn(text.get()) == ListedShell::None);
  return 0;
}
