# The libraries the game is built on (Debian packages, see tools/setup.sh).
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.2)
pkg_check_modules(LUABIND REQUIRED IMPORTED_TARGET luabind)
# The Debian library is built for C++11 holders; every user must agree. Its
# headers still use Boost.Bind's global placeholders.
set_property(TARGET PkgConfig::LUABIND APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS
  LUABIND_USE_CXX11 BOOST_BIND_GLOBAL_PLACEHOLDERS)
if(GAME_SANITIZE)
  # luabind builds its objects in Lua userdata, which Lua 5.2 aligns to 8
  # bytes while luabind's holder buffer asks for 16. The pair has always run
  # so on x86-64; keep UBSan's alignment check off in the files that bind.
  set_property(TARGET PkgConfig::LUABIND APPEND PROPERTY INTERFACE_COMPILE_OPTIONS -fno-sanitize=alignment)
endif()
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
# zlib's own zip writer and reader: the log archive.
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED)
find_package(Boost REQUIRED)
find_package(Iconv REQUIRED)
# The screensaver draws in XScreenSaver's window: watching it needs Xlib.
find_package(X11 REQUIRED)
