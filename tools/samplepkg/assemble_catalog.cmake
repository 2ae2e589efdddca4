# cmake -DSOURCE=<catalogue> -DDEST=<folder> -DSETUP=<sample installer> -P assemble_catalog.cmake
# A fresh copy of the catalogue in DEST, with every package file named
# "*_setup.exe" replaced by the sample installer.
file(REMOVE_RECURSE ${DEST})
file(COPY ${SOURCE}/ DESTINATION ${DEST})
file(GLOB setups ${DEST}/files/*_setup.exe)
foreach(setup IN LISTS setups)
  file(COPY_FILE ${SETUP} ${setup})
endforeach()
