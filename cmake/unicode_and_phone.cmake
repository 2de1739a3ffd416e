# ICU (names under Unicode) and libphonenumber (fax numbers): Debian's packages on Linux; for
# Windows, static builds of the same versions, so that the programs need no DLL of theirs.
add_library(ondrel_unicode_and_phone INTERFACE)
if(WIN32)
    set(ONDREL_DEPS_MINGW "${PROJECT_SOURCE_DIR}/../shared/deps-mingw/win64" CACHE PATH
        "The static ICU, protobuf-lite, Abseil and libphonenumber for MinGW-w64")
    # Users before what they use.
    set(libraries
        phonenumber protobuf-lite sicuin sicuuc sicudt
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
    find_path(PHONENUMBER_INCLUDE_DIR phonenumbers/phonenumberutil.h REQUIRED)
    find_library(PHONENUMBER_LIBRARY phonenumber REQUIRED)
    find_library(PROTOBUF_LIBRARY protobuf REQUIRED)
    target_include_directories(ondrel_unicode_and_phone SYSTEM INTERFACE ${PHONENUMBER_INCLUDE_DIR})
    target_link_libraries(ondrel_unicode_and_phone INTERFACE
        ${PHONENUMBER_LIBRARY} ${PROTOBUF_LIBRARY} ICU::i18n ICU::uc)
endif()
