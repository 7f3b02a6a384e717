# Copies SOURCE into the folder DESTINATION when SOURCE exists; nothing otherwise.
if(EXISTS "${SOURCE}")
    file(COPY "${SOURCE}" DESTINATION "${DESTINATION}")
endif()
