#include <cerrno>

#include "platform/posix/posix_system.h"

namespace zafirek {

int posixSaveFile(const std::string&, const std::string&, std::string_view) { return ENOSYS; }

}  // namespace zafirek
