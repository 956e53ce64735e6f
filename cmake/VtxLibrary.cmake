# One place that says how a library, a program and a test folder of this project are built.

function(vtx_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()

# vtx_add_library(<name> [FOLDERS <subfolders...>] [DEPS <targets...>] [RESOURCES <qrc files...>])
# Sources are the .cpp files of <folder>/src; public headers live in <folder>/include/vtx/<name>/. A library
# grouped by subsystem names its FOLDERS, each laid out the same way.
function(vtx_add_library name)
    cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS;RESOURCES" ${ARGN})
    set(roots ${CMAKE_CURRENT_SOURCE_DIR})
    if(ARG_FOLDERS)
        list(TRANSFORM ARG_FOLDERS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE roots)
    endif()
    set(patterns)
    foreach(root ${roots})
        list(APPEND patterns ${root}/src/*.cpp ${root}/src/*.h ${root}/include/vtx/${name}/*.h ${root}/src/*.ui)
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS ${patterns})
    add_library(vtx_${name} STATIC ${sources} ${ARG_RESOURCES})
    add_library(vtx::${name} ALIAS vtx_${name})
    list(TRANSFORM roots APPEND /include OUTPUT_VARIABLE public_includes)
    list(TRANSFORM roots APPEND /src OUTPUT_VARIABLE private_includes)
    target_include_directories(vtx_${name} PUBLIC ${public_includes} PRIVATE ${private_includes})
    target_link_libraries(vtx_${name} PUBLIC ${ARG_DEPS})
    vtx_warnings(vtx_${name})
endfunction()

# vtx_add_program(<name> DEPS <targets...>): the .cpp files of the folder's src/ make one program.
function(vtx_add_program name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.h)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    vtx_warnings(${name})
endfunction()

# vtx_add_test_folder(<name> DEPS <targets...>): every .cpp of the folder goes into one GoogleTest program.
function(vtx_add_test_folder name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_executable(test_${name} ${sources})
    # QTest gives the tests the user's own gestures: keys, clicks, waits.
    find_package(Qt6 REQUIRED COMPONENTS Test)
    target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} vtx_testsupport GTest::gtest Qt6::Test)
    vtx_warnings(test_${name})
    gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
