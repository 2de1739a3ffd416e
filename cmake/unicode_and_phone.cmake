# ICU (names under Unicode) and libphonenumber (fax numbers). libphonenumber is linked as a
# static build on RE2's regular expressions where one is beside the project (it reads a number
# in about a quarter of the time of ICU's), else as Debian's package; for Windows, static
# builds of the same versions, so that the programs need no DLL of theirs.
# ONDREL_PHONE_ENGINE names the build the programs carry ("RE2" or "ICU regex").
add_library(ondrel_unicode_and_phone INTERFACE)
if(WIN32)
    set(ONDREL_DEPS_MINGW "${PROJECT_SOURCE_DIR}/../shared/deps-mingw/win64" CACHE PATH
        "The static ICU, protobuf-lite, Abseil, RE2 and libphonenumber for MinGW-w64")
    set(ONDREL_LICENCES_DIR "${ONDREL_DEPS_MINGW}/../licences")
    set(ONDREL_PHONE_ENGINE "RE2")
    # Users before what they use.
    set(libraries
        phonenumber-re2 re2 protobuf-lite sicuin sicuuc sicudt
        absl_hash absl_city absl_low_level_hash absl_raw_hash_set absl_hashtablez_sampler
        absl_exponential_biased absl_bad_optional_access absl_bad_variant_access
        absl_synchronization absl_graphcycles_internal absl_stacktrace absl_symbolize
        absl_debugging_internal absl_demangle_internal absl_malloc_internal
        absl_time absl_civil_time absl_time_zone absl_strings absl_strings_internal
        absl_int128 absl_throw_delegate absl_base absl_spinlock_wait
        absl_raw_logging_internal absl_log_severity)
    list(TRANSFORM libraries PREPEND "${ONDREL_DEPS_MINGW}/lib/lib")
    list(TRANSFORM libraries APPEND ".a")
    foreach(library IN LISTS libraries)
        if(NOT EXISTS ${library})
            message(FATAL_ERROR "${library} is missing: ONDREL_DEPS_MINGW names the folder")
        endif()
    endforeach()
    target_include_directories(ondrel_unicode_and_phone SYSTEM INTERFACE "${ONDREL_DEPS_MINGW}/include")
    # Without the first, ICU's headers declare every function as imported from a DLL; the
    # second picks the locks the library was built with.
    target_compile_definitions(ondrel_unicode_and_phone INTERFACE
        U_STATIC_IMPLEMENTATION I18N_PHONENUMBERS_USE_STDMUTEX)
    target_link_libraries(ondrel_unicode_and_phone INTERFACE ${libraries} advapi32 dbghelp)
    target_link_options(ondrel_unicode_and_phone INTERFACE -Wl,--gc-sections)
else()
    find_package(ICU 72 REQUIRED COMPONENTS uc i18n)
    find_package(Protobuf REQUIRED)
    set(ONDREL_DEPS_LINUX "${PROJECT_SOURCE_DIR}/../shared/deps-linux/x86_64" CACHE PATH
        "A static libphonenumber on RE2 for Linux (lib/libphonenumber.a, lib/libre2.a); Debian's is used where it is absent")
    # Debian's, found whichever build the programs link: the test of both builds compares it.
    find_path(DEBIAN_PHONENUMBER_INCLUDE_DIR phonenumbers/phonenumberutil.h REQUIRED)
    find_library(DEBIAN_PHONENUMBER_LIBRARY phonenumber REQUIRED)
    add_library(ondrel_debian_phonenumber INTERFACE)
    target_include_directories(ondrel_debian_phonenumber SYSTEM INTERFACE ${DEBIAN_PHONENUMBER_INCLUDE_DIR})
    target_link_libraries(ondrel_debian_phonenumber INTERFACE
        ${DEBIAN_PHONENUMBER_LIBRARY} protobuf::libprotobuf-lite ICU::uc)
    if(EXISTS "${ONDREL_DEPS_LINUX}/lib/libphonenumber.a" AND EXISTS "${ONDREL_DEPS_LINUX}/lib/libre2.a")
        set(ONDREL_PHONE_ENGINE "RE2")
        set(ONDREL_LICENCES_DIR "${ONDREL_DEPS_LINUX}/../licences")
        find_package(absl CONFIG REQUIRED)
        find_package(Threads REQUIRED)
        # By full path: Debian's package puts a libphonenumber.a of its own on the linker's path.
        add_library(ondrel_phonenumber_re2 STATIC IMPORTED)
        set_target_properties(ondrel_phonenumber_re2 PROPERTIES
            IMPORTED_LOCATION "${ONDREL_DEPS_LINUX}/lib/libphonenumber.a"
            INTERFACE_INCLUDE_DIRECTORIES "${ONDREL_DEPS_LINUX}/include")
        add_library(ondrel_re2 STATIC IMPORTED)
        set_target_properties(ondrel_re2 PROPERTIES IMPORTED_LOCATION "${ONDREL_DEPS_LINUX}/lib/libre2.a")
        target_link_libraries(ondrel_unicode_and_phone INTERFACE
            ondrel_phonenumber_re2 ondrel_re2 protobuf::libprotobuf-lite ICU::i18n ICU::uc
            absl::node_hash_set absl::node_hash_map absl::strings absl::synchronization
            Threads::Threads)
    else()
        set(ONDREL_PHONE_ENGINE "ICU regex")
        target_link_libraries(ondrel_unicode_and_phone INTERFACE ondrel_debian_phonenumber ICU::i18n)
    endif()
endif()
message(STATUS "libphonenumber on ${ONDREL_PHONE_ENGINE}")
