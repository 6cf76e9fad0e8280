# Runs at install time (see CMakeLists.txt): installs the reminder's systemd user units where the
# prefix's user manager finds them. Needs `unit_source` (this folder) and `bin_dir` (relative) and
# `stage_dir` (a folder of the build).
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(unit_dir "${CMAKE_INSTALL_PREFIX}/lib/systemd/user")
else()
    set(unit_dir "${CMAKE_INSTALL_PREFIX}/share/systemd/user")
endif()
# A word of a systemd command line as DailyTimer writes the program: in double quotes, '"' and
# '\' escaped, '%' doubled.
set(program "${CMAKE_INSTALL_PREFIX}/${bin_dir}/kalvenor")
string(REPLACE "\\" "\\\\" program "${program}")
string(REPLACE "\"" "\\\"" program "${program}")
string(REPLACE "%" "%%" program "${program}")
file(READ "${unit_source}/kalvenor-erinnerung.service" service)
string(REPLACE "ExecStart=kalvenor " "ExecStart=\"${program}\" " service "${service}")
set(staged "${stage_dir}/kalvenor-erinnerung.service")
file(WRITE "${staged}" "${service}")
file(INSTALL DESTINATION "${unit_dir}" TYPE FILE
    FILES "${staged}" "${unit_source}/kalvenor-erinnerung.timer")
