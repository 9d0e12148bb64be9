# Run by CPack in the staging folder before the package is made. Debian wants
# pages and changelogs compressed with gzip -9n (no name, no time: the same
# bytes on every build), and the copyright in its place.
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT IS_DIRECTORY ${root}/bin)
  message(FATAL_ERROR "debian_staging: no staged programs in ${root}")
endif()
set(doc ${root}/${CPACK_POLVANE_DATADIR}/doc/polvane)

function(gzip_in_place file)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "debian_staging: gzip ${file}: ${status}")
  endif()
endfunction()

file(GLOB pages ${root}/${CPACK_POLVANE_MANDIR}/man*/*)
foreach(page ${pages})
  gzip_in_place(${page})
endforeach()

# Copied, not installed: file(INSTALL) would put CPack's DESTDIR in front once more.
file(MAKE_DIRECTORY ${doc})
file(COPY_FILE ${CPACK_POLVANE_PACKAGING_DIR}/changelog ${doc}/changelog)
gzip_in_place(${doc}/changelog)

# The font's licence is kept once, beside the font; here it becomes the copyright
# file's last paragraph: each line one blank in, a lone dot for an empty line.
file(READ ${CPACK_POLVANE_PACKAGING_DIR}/copyright copyright)
file(STRINGS ${CPACK_POLVANE_FONT_LICENSE} licence_lines)
string(APPEND copyright "\nLicense: OFL-1.1\n")
foreach(line IN LISTS licence_lines)
  if(line STREQUAL "")
    set(line ".")
  endif()
  string(APPEND copyright " ${line}\n")
endforeach()
file(WRITE ${doc}/copyright "${copyright}")

# Modes as Debian has them, whatever the builder's umask or the checkout's modes were:
# folders and programs 0755, every other file 0644.
file(GLOB_RECURSE staged LIST_DIRECTORIES true ${root}/*)
foreach(path ${root} ${staged})
  file(RELATIVE_PATH relative ${root} ${path})
  if(IS_DIRECTORY ${path} OR relative MATCHES "^(bin|libexec)/")
    file(CHMOD ${path} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD ${path} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
