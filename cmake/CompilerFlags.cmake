# Warnings, sanitizers and fuzzing instrumentation for our own code only (dependencies stay system headers).
add_library(quillmere_warnings INTERFACE)
target_compile_options(quillmere_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
if(QUILLMERE_WERROR)
    target_compile_options(quillmere_warnings INTERFACE -Werror)
endif()
add_library(quillmere_flags INTERFACE)
target_link_libraries(quillmere_flags INTERFACE quillmere_warnings)

if(QUILLMERE_SANITIZE)
    set(QUILLMERE_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_compile_options(quillmere_flags INTERFACE ${QUILLMERE_SANITIZERS})
    target_link_options(quillmere_flags INTERFACE ${QUILLMERE_SANITIZERS})
    # The sanitized programs are the test programs, started over a thousand times a run: as position-dependent
    # programs they need none of the two million relocations a position-independent one applies at each start.
    target_link_options(quillmere_flags INTERFACE -no-pie)
endif()

# LLVM's linker links the large debug programs several times faster than the default one.
find_program(QUILLMERE_LLD ld.lld)
if(QUILLMERE_LLD)
    target_link_options(quillmere_flags INTERFACE -fuse-ld=lld)
endif()

# Coverage guides the fuzzers through the engine's code and the targets' own; the tests and their helpers
# need none, and it would make each of their objects a sixth slower to build. The fuzzer runtime itself is
# linked into the fuzz targets alone.
add_library(quillmere_fuzz_coverage INTERFACE)
if(QUILLMERE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "QUILLMERE_FUZZ needs clang (CXX=clang++)")
    endif()
    target_compile_options(quillmere_fuzz_coverage INTERFACE -fsanitize=fuzzer-no-link)
endif()

# Joins a target's sources into batches when QUILLMERE_UNITY is on: each batch parses the headers its
# sources share once. A batch of sixteen keeps both cores of a small machine busy to the end of the build.
set(QUILLMERE_UNITY_BATCH_SIZE 16 CACHE STRING "Sources joined into one batch by QUILLMERE_UNITY (0: all)")
function(quillmere_join_sources target)
    if(QUILLMERE_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QUILLMERE_UNITY_BATCH_SIZE})
        # GCC takes a joined source for a header and warns of every test fixture in an anonymous namespace.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
endfunction()
