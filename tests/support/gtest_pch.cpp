// Nothing of its own: the target that precompiles GoogleTest and GoogleMock for every test
// program (tests/CMakeLists.txt).
