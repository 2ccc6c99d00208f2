/*
 * Stores the host name and the address as text lines and reads them back through Network's
 * validity checks. connect_timeout is not stored, so settings read from a file carry its default.
 */
#include "net/settings_file.h"

#include <fstream>
#include <string>
#include <system_error>

namespace kp::net {

NetworkSettings read_settings_file(const std::filesystem::path& file) {
  NetworkSettings settings;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // Only the first '=' splits the line. Of several valid lines with the same name, the last
    // wins.
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = line.substr(0, eq);
    const std::string value = line.substr(eq + 1);
    if (name == "host_name" && Network::valid_host_name(value)) {
      settings.host_name = value;
    } else if (name == "address") {
      if (auto a = Ipv4::parse_dotted(value); a && Network::valid_device_address(*a)) settings.address = *a;
    }
  }
  return settings;
}

bool write_settings_file(const std::filesystem::path& file, const NetworkSettings& settings) {
  const std::filesystem::path temp = file.string() + ".new";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << "host_name=" << settings.host_name << "\naddress=" << settings.address.to_string() << "\n";
    // A failed write returns before the rename and so leaves the old file as it was.
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  return !ec;
}

}  // namespace kp::net
