# kolvanto_warnings(target): the project's warning set, -Werror with KOLVANTO_WERROR.
function(kolvanto_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wshadow -Wold-style-cast -Wnon-virtual-dtor
        -Woverloaded-virtual -Wformat=2)
    if(KOLVANTO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
