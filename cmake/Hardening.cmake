# Release binaries get the usual hardening of a Debian package: checked string and
# memory functions, a stack protector, and a read-only relocation table bound at
# start. _FORTIFY_SOURCE works only with the optimiser, so a Debug build goes without.
include(CheckCXXSourceCompiles)

# Level 3 needs a compiler that knows __builtin_dynamic_object_size; glibc then says so.
set(CMAKE_REQUIRED_FLAGS "-O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3")
check_cxx_source_compiles([[
#include <cstdio>
#if !defined(__USE_FORTIFY_LEVEL) || __USE_FORTIFY_LEVEL < 3
#error no level 3
#endif
int main() { return 0; }
]] SW_FORTIFY_LEVEL_3)
unset(CMAKE_REQUIRED_FLAGS)
if(SW_FORTIFY_LEVEL_3)
  set(sw_fortify_level 3)
else()
  set(sw_fortify_level 2)
endif()

set(sw_release "$<NOT:$<CONFIG:Debug>>")
add_compile_options(
  "$<${sw_release}:-U_FORTIFY_SOURCE>"
  "$<${sw_release}:-D_FORTIFY_SOURCE=${sw_fortify_level}>"
  -fstack-protector-strong)
add_link_options(-Wl,-z,relro -Wl,-z,now)
