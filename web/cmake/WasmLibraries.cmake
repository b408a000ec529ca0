# The libraries of the browser build, from the cache that scripts/build-wasm-deps fills (built
# for wasm from Debian's source packages). The same target names as the desktop's find_package
# calls give, so the modules link them without knowing which build this is.
if(DEFINED ENV{TOPBINS_WASM_CACHE})
    set(_cache "$ENV{TOPBINS_WASM_CACHE}")
else()
    set(_cache "$ENV{HOME}/.cache/topbins-wasm")
endif()
set(TOPBINS_WASM_PREFIX "${_cache}/prefix" CACHE PATH "The wasm libraries' prefix (scripts/build-wasm-deps)")
if(NOT EXISTS "${TOPBINS_WASM_PREFIX}/lib/libSDL2.a")
    message(FATAL_ERROR "The wasm libraries are missing in ${TOPBINS_WASM_PREFIX}: run scripts/build-wasm-deps")
endif()
set(_inc "${TOPBINS_WASM_PREFIX}/include")
set(_lib "${TOPBINS_WASM_PREFIX}/lib")

function(_topbins_wasm_lib name)
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARGV1}"
        INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()

add_library(glm::glm INTERFACE IMPORTED GLOBAL)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_inc}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_inc}")
add_library(SQLite::SQLite3 STATIC IMPORTED GLOBAL)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${_lib}/libsqlite3.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_inc}")
add_library(pugixml::pugixml STATIC IMPORTED GLOBAL)
set_target_properties(pugixml::pugixml PROPERTIES IMPORTED_LOCATION "${_lib}/libpugixml.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_inc}")
add_library(SDL2::SDL2 STATIC IMPORTED GLOBAL)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION "${_lib}/libSDL2.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_inc}/SDL2")
add_library(SDL2_mixer::SDL2_mixer STATIC IMPORTED GLOBAL)
set_target_properties(SDL2_mixer::SDL2_mixer PROPERTIES IMPORTED_LOCATION "${_lib}/libSDL2_mixer.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_inc}/SDL2" INTERFACE_LINK_LIBRARIES SDL2::SDL2)
# No threads in the browser: the thread library is an empty name.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
set(BULLET_INCLUDE_DIRS "${_inc}/bullet")
set(BULLET_LIBRARIES "${_lib}/libBulletDynamics.a" "${_lib}/libBulletCollision.a" "${_lib}/libLinearMath.a")
# stb's headers sit in the prefix too; the desktop finds them through pkg-config.
add_library(PkgConfig::STB INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::STB PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_inc}/stb")
# The GL declarations (glcorearb.h) are only types and prototypes: Debian's Mesa headers serve.
set(TOPBINS_WASM_GL_INCLUDE "${PROJECT_BINARY_DIR}/glheaders")
file(MAKE_DIRECTORY "${TOPBINS_WASM_GL_INCLUDE}/GL")
if(NOT EXISTS "${TOPBINS_WASM_GL_INCLUDE}/GL/glcorearb.h")
    file(CREATE_LINK "/usr/include/GL/glcorearb.h" "${TOPBINS_WASM_GL_INCLUDE}/GL/glcorearb.h" SYMBOLIC)
endif()
# CLI11 is headers only: Debian's, through a folder that holds nothing else of /usr/include.
set(TOPBINS_WASM_CLI_INCLUDE "${PROJECT_BINARY_DIR}/cliheaders")
file(MAKE_DIRECTORY "${TOPBINS_WASM_CLI_INCLUDE}")
if(NOT EXISTS "${TOPBINS_WASM_CLI_INCLUDE}/CLI")
    file(CREATE_LINK "/usr/include/CLI" "${TOPBINS_WASM_CLI_INCLUDE}/CLI" SYMBOLIC)
endif()
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${TOPBINS_WASM_CLI_INCLUDE}")
add_library(OpenGL::GL INTERFACE IMPORTED GLOBAL)
set_target_properties(OpenGL::GL PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${TOPBINS_WASM_GL_INCLUDE}")

# Sources the browser build leaves out, each replaced by a file in its module's web/ folder (none
# today: HTTP is an interface the page fills with its own client, platform/web).
set(TOPBINS_NOT_IN_BROWSER)

# What Debian's emscripten's libc++ lacks of C++20 (web/compat), ahead of its own headers.
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/web/compat")
# the compiler's C++20 coroutines over that library's std::experimental names (web/compat/coroutine)
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
