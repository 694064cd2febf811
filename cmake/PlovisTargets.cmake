# Helpers shared by the project's libraries, tests and benchmarks.

# Warnings for the project's own code only, as errors; JUCE's headers are included as system
# headers and JUCE's own sources are compiled without them.
add_library(plovis_warnings INTERFACE)
target_compile_options(plovis_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wno-dangling-pointer -Werror)

# Compiles a target against the JUCE configuration of the plug-in's shared code and links it,
# so nothing of JUCE is compiled twice and every translation unit sees the same JUCE settings.
function(plovis_use_shared_code target)
    target_include_directories(${target} SYSTEM PRIVATE
        $<TARGET_PROPERTY:TamselResonance,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:TamselResonance,COMPILE_DEFINITIONS>)
    target_link_libraries(${target} PUBLIC TamselResonance)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN TRUE)
endfunction()

# Compiles a target against the VST3 host's own JUCE (the host suites' `plovis_vst3_host`) and
# links it, and builds the plug-in's bundle first, for the target to load from PLOVIS_BUILT_MODULE.
function(plovis_use_vst3_host target)
    target_include_directories(${target} SYSTEM PRIVATE
        $<TARGET_PROPERTY:plovis_vst3_host,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:plovis_vst3_host,COMPILE_DEFINITIONS>
        PLOVIS_BUILT_MODULE="$<TARGET_FILE:TamselResonance_VST3>")
    target_link_libraries(${target} PRIVATE plovis_vst3_host plovis_warnings)
    add_dependencies(${target} TamselResonance_VST3)
endfunction()

# A static library of every .cpp in the given folders (relative to the project root), compiled
# against the plug-in's shared code.
function(plovis_add_library target)
    set(sources)
    foreach(folder IN LISTS ARGN)
        file(GLOB folder_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
        list(APPEND sources ${folder_sources})
    endforeach()
    if(NOT sources)
        set(placeholder "${CMAKE_CURRENT_BINARY_DIR}/${target}_placeholder.cpp")
        file(WRITE "${placeholder}" "// ${target} has no sources yet.\n")
        set(sources "${placeholder}")
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} PRIVATE plovis_warnings)
    plovis_use_shared_code(${target})
endfunction()

# When PLOVIS_PRECOMPILED_HEADERS is on, gives a target that uses the plug-in's shared code a
# precompiled header of JUCE's processor and GUI headers (with gtest's, given TESTS), or reuses
# that of another target. A precompiled header serves only targets compiled with the same
# options: libraries (position-independent code) and executables (position-independent
# executables) each need their own.
function(plovis_precompile_juce_headers target)
    cmake_parse_arguments(PARSE_ARGV 1 pch "TESTS" "REUSE_FROM" "")
    if(NOT PLOVIS_PRECOMPILED_HEADERS)
        return()
    endif()
    if(pch_REUSE_FROM)
        target_precompile_headers(${target} REUSE_FROM ${pch_REUSE_FROM})
        return()
    endif()
    target_precompile_headers(${target} PRIVATE <juce_audio_processors/juce_audio_processors.h>)
    if(pch_TESTS)
        target_precompile_headers(${target} PRIVATE <gtest/gtest.h>)
    endif()
endfunction()

# FFTW's single-precision library and its planner lock, linked statically with their symbols
# kept out of the module's exports: the installed plug-in needs no FFTW of its own and shares no
# planner state with the host or other plug-ins. Debian's archives are position-independent.
function(plovis_add_static_fftw target)
    find_library(PLOVIS_FFTW3F_STATIC NAMES libfftw3f.a REQUIRED)
    find_library(PLOVIS_FFTW3F_THREADS_STATIC NAMES libfftw3f_threads.a REQUIRED)
    find_path(PLOVIS_FFTW3_INCLUDE_DIR fftw3.h REQUIRED)
    find_package(Threads REQUIRED)
    add_library(${target} INTERFACE)
    target_include_directories(${target} SYSTEM INTERFACE "${PLOVIS_FFTW3_INCLUDE_DIR}")
    target_link_libraries(${target} INTERFACE
        "${PLOVIS_FFTW3F_THREADS_STATIC}" "${PLOVIS_FFTW3F_STATIC}" Threads::Threads m)
    target_link_options(${target} INTERFACE "LINKER:--exclude-libs,libfftw3f.a:libfftw3f_threads.a")
endfunction()

# The embedded fonts and images: JUCE's binary data, named after each file
# ("GeistRegular.ttf" gives PlovisBinaryData::GeistRegular_ttf).
function(plovis_add_resources target folder)
    file(GLOB resource_files CONFIGURE_DEPENDS
        "${PROJECT_SOURCE_DIR}/${folder}/*.ttf"
        "${PROJECT_SOURCE_DIR}/${folder}/*.png")
    if(resource_files)
        juce_add_binary_data(${target} HEADER_NAME PlovisBinaryData.h NAMESPACE PlovisBinaryData
            SOURCES ${resource_files})
        set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
    else()
        add_library(${target} INTERFACE)
    endif()
endfunction()

# JUCE 7.0.5's VST3 code copies a std::vector per input bus on every audio block
# (juce_VST3Common.h: `const auto mapping = map[busIndex];`), both in the plug-in wrapper and in
# JUCE's VST3 hosting. A patched copy of that header, made at configure time in the build tree,
# is put ahead of JUCE's on the include path of the given targets so the audio call takes a
# reference and stays free of allocations.
function(plovis_patch_vst3_common)
    set(juce_header "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h")
    if(NOT EXISTS "${juce_header}")
        set(juce_header "/usr/share/juce/modules/juce_audio_processors/format_types/juce_VST3Common.h")
    endif()
    file(READ "${juce_header}" header_text)
    set(allocating_line "const auto mapping = map[busIndex];")
    string(FIND "${header_text}" "${allocating_line}" found)
    if(found EQUAL -1)
        message(STATUS "juce_VST3Common.h has no per-block copy to mend")
        return()
    endif()
    string(REPLACE "${allocating_line}" "const auto& mapping = map[busIndex];" header_text "${header_text}")
    set(patched_root "${CMAKE_BINARY_DIR}/juce_patched")
    file(WRITE "${patched_root}/juce_audio_processors/format_types/juce_VST3Common.h" "${header_text}")
    foreach(target IN LISTS ARGN)
        target_include_directories(${target} BEFORE PRIVATE "${patched_root}")
    endforeach()
endfunction()

# Pixels are drawn on the message thread alone, and under ThreadSanitizer JUCE's software
# renderer is slow enough to keep editors from opening in a test's time. The target's copy of
# JUCE's graphics module is compiled without the instrumentation; every path threads share (the
# processor, the FIFOs and meters, the parameters, the message loop and the components) keeps it.
function(plovis_leave_rasteriser_uninstrumented target)
    if(PLOVIS_SANITIZER STREQUAL "thread")
        set_source_files_properties("${JUCE_MODULES_DIR}/juce_graphics/juce_graphics.cpp"
            TARGET_DIRECTORY ${target}
            PROPERTIES COMPILE_OPTIONS "-fno-sanitize=thread")
    endif()
endfunction()
