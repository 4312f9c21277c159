# Fails when a system header is included outside the platform layer: the
# POSIX headers belong in platform/posix, the Windows headers in
# platform/win32, so the core builds for both systems. Run as
#   cmake -DSOURCE_DIR=<checkout> -P CheckSystemHeaders.cmake
# and names every include it refuses as file:line.
cmake_minimum_required(VERSION 3.25)
set(checked_folders base tags codec imaging settings roll trim jobs ui platform)

# Compared in lower case: Windows' own names come in any case.
set(posix_headers
    unistd.h fcntl.h signal.h pthread.h sched.h langinfo.h dirent.h dlfcn.h poll.h termios.h spawn.h pwd.h
    grp.h netdb.h semaphore.h syslog.h glob.h fnmatch.h wordexp.h ucontext.h execinfo.h err.h mntent.h aio.h
    nl_types.h iconv.h xlocale.h)
set(posix_folders sys arpa netinet linux asm)
set(windows_headers
    windows.h winbase.h windef.h winnt.h winternl.h winerror.h winioctl.h winreg.h winuser.h wincon.h winnls.h
    winsock.h winsock2.h ws2tcpip.h io.h direct.h process.h conio.h share.h bcrypt.h ntstatus.h shlobj.h
    shellapi.h shlwapi.h knownfolders.h objbase.h combaseapi.h psapi.h tlhelp32.h dbghelp.h fileapi.h
    handleapi.h processthreadsapi.h synchapi.h memoryapi.h sysinfoapi.h errhandlingapi.h consoleapi.h
    consoleapi2.h libloaderapi.h timezoneapi.h stringapiset.h)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckSystemHeaders.cmake needs -DSOURCE_DIR=<checkout>")
endif()

# The platform folder a header may appear in, or nothing for any other header.
function(home_of header result)
  string(TOLOWER "${header}" name)
  string(REGEX REPLACE "/.*" "" first "${name}")
  if(name IN_LIST posix_headers OR (name MATCHES "/" AND first IN_LIST posix_folders))
    set(${result} platform/posix PARENT_SCOPE)
  elseif(name IN_LIST windows_headers)
    set(${result} platform/win32 PARENT_SCOPE)
  else()
    set(${result} "" PARENT_SCOPE)
  endif()
endfunction()

set(refused "")
set(refused_count 0)
foreach(folder IN LISTS checked_folders)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
    file(READ ${file} rest)
    set(line 1)
    # One directive at a time from the start of a line, counting the lines passed.
    while(rest MATCHES "(^|\n)[ \t]*#[ \t]*include[ \t]*<([^>\n]*)>")
      set(directive "${CMAKE_MATCH_0}")
      set(header "${CMAKE_MATCH_2}")
      string(FIND "${rest}" "${directive}" at)
      string(SUBSTRING "${rest}" 0 ${at} before)
      string(REGEX REPLACE "[^\n]" "" newlines "${before}${CMAKE_MATCH_1}")
      string(LENGTH "${newlines}" passed)
      math(EXPR line "${line} + ${passed}")
      string(LENGTH "${directive}" length)
      math(EXPR after "${at} + ${length}")
      string(SUBSTRING "${rest}" ${after} -1 rest)
      home_of("${header}" home)
      if(home AND NOT relative MATCHES "^${home}/")
        string(APPEND refused "${relative}:${line}: <${header}> belongs in ${home}/\n")
        math(EXPR refused_count "${refused_count} + 1")
      endif()
    endwhile()
  endforeach()
endforeach()

# One line a refusal, unwrapped, so an editor jumps to each.
if(refused)
  message(NOTICE "${refused}")
  message(FATAL_ERROR "${refused_count} system header(s) outside the platform layer")
endif()
