# The page's modules are reached only through their composition root:
# `cmake -DPAGE=<folder of the page's modules> -DHOST=<the browser host's
# folder> -P page_room.cmake` fails naming each file that breaks a rule.
# - The host names no page module and no page global but ZafirekPage, the
#   root's exports, and ZafirekPageLater, the later script's (carried by the
#   single-file page).
# - A module takes what it uses from its imports, which name modules of the
#   page only, and never the root; no module reaches a global of the host or
#   of another script, or makes one.
set(faults "")
file(GLOB modules "${PAGE}/*.js")
set(module_names "")
foreach(module ${modules})
  get_filename_component(name "${module}" NAME)
  if(NOT name STREQUAL "main.js")
    list(APPEND module_names "${name}")
  endif()
endforeach()
if(NOT EXISTS "${PAGE}/main.js")
  string(APPEND faults "no composition root ${PAGE}/main.js\n")
endif()

file(GLOB host_files "${HOST}/*.js" "${HOST}/*.cpp" "${HOST}/*.h" "${HOST}/*.html")
foreach(file ${host_files})
  file(READ "${file}" text)
  foreach(name ${module_names})
    string(FIND "${text}" "${name}" at)
    if(at GREATER -1)
      string(APPEND faults "${file}: names the page's module ${name}\n")
    endif()
  endforeach()
  string(REGEX MATCHALL "Zafirek[A-Z][A-Za-z]*" globals "${text}")
  list(REMOVE_ITEM globals ZafirekPage ZafirekHost ZafirekReportModule ZafirekPageLater)
  if(globals)
    list(REMOVE_DUPLICATES globals)
    string(APPEND faults "${file}: reaches the page by ${globals}, not by its root ZafirekPage\n")
  endif()
endforeach()

foreach(module ${modules})
  get_filename_component(name "${module}" NAME)
  file(READ "${module}" text)
  # Comments say what a module uses; only code counts.
  string(REGEX REPLACE "//[^\n]*" "" code "${text}")
  string(REGEX MATCHALL "from '[^']*'" imports "${code}")
  foreach(import ${imports})
    string(REGEX REPLACE "^from '(.*)'$" "\\1" target "${import}")
    if(NOT target MATCHES "^\\./[a-z_]+\\.js$" OR NOT EXISTS "${PAGE}/${target}")
      string(APPEND faults "${module}: imports ${target}, not a module of the page\n")
    elseif(target STREQUAL "./main.js")
      string(APPEND faults "${module}: imports the composition root\n")
    endif()
  endforeach()
  string(REGEX MATCHALL "(^|[^A-Za-z0-9_$.])(Module|FS|Asyncify|HEAPU8|_zafirek_[a-z_]+|Zafirek[A-Z][A-Za-z]*|globalThis)[^A-Za-z0-9_$]"
    reached "${code}")
  string(REGEX MATCHALL "(window|self)\\.(Module|FS|Asyncify|HEAPU8|_zafirek_[a-z_]+|Zafirek[A-Z][A-Za-z]*)" named "${code}")
  # The report's own script and the page's later script name themselves
  # once they have loaded.
  if(name STREQUAL "report_module.js")
    list(REMOVE_ITEM named window.ZafirekReportModule)
  elseif(name STREQUAL "later_load.js")
    list(REMOVE_ITEM named window.ZafirekPageLater)
  endif()
  list(APPEND reached ${named})
  if(reached)
    string(REGEX REPLACE "[^A-Za-z0-9_$;.]" "" reached "${reached}")
    list(REMOVE_DUPLICATES reached)
    string(APPEND faults "${module}: reaches the global ${reached}\n")
  endif()
  if(code MATCHES "(window|self)\\.[A-Za-z_$]+ *=[^=]")
    string(APPEND faults "${module}: makes a global\n")
  endif()
endforeach()

if(faults)
  # One line per fault, unwrapped, for the reader and for the probes' own test.
  message(STATUS "The page's room is not kept:\n${faults}")
  message(FATAL_ERROR "The page's room is not kept.")
endif()
