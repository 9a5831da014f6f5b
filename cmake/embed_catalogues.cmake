# cmake -DOUTPUT=file.cpp "-DLANGUAGES=tr;..." "-DFILES=a.mo;..." -P embed_catalogues.cmake
# Writes a C++ source that holds each language's .mo bytes, for the browser,
# where no catalogue lies on a disk.
set(body "")
set(table "")
foreach(language file IN ZIP_LISTS LANGUAGES FILES)
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(MAKE_C_IDENTIFIER "${language}" name)
  string(APPEND body "const unsigned char k_${name}[] = {${bytes}};\n")
  string(APPEND table "    {\"${language}\", k_${name}, sizeof k_${name}},\n")
endforeach()
file(WRITE ${OUTPUT}.new "// Made by the build from po/: each language's catalogue as .mo bytes.
#include \"language/embedded_catalogues.h\"

#include <cstring>

namespace zafirek {
namespace {

${body}
struct Embedded {
    const char* language;
    const unsigned char* bytes;
    std::size_t size;
};
const Embedded kCatalogues[] = {
${table}};

}  // namespace

std::string_view embeddedCatalogue(std::string_view language) {
    for (const Embedded& c : kCatalogues) {
        if (language == c.language) return {reinterpret_cast<const char*>(c.bytes), c.size};
    }
    return {};
}

}  // namespace zafirek
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
