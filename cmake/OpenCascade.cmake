# Open CASCADE, found once. Only the kernel bridge and tests link it, through velmar::occt.
find_package(OpenCASCADE REQUIRED CONFIG)
add_library(velmar_occt INTERFACE)
add_library(velmar::occt ALIAS velmar_occt)
target_include_directories(velmar_occt SYSTEM INTERFACE ${OpenCASCADE_INCLUDE_DIR})
target_link_libraries(velmar_occt INTERFACE
    TKSTL TKSTEP TKSTEPAttr TKSTEP209 TKSTEPBase TKIGES TKXSBase
    TKHLR TKMesh TKBO TKPrim TKShHealing TKTopAlgo TKGeomAlgo TKBRep TKGeomBase TKG3d TKG2d TKMath TKernel)
# Open CASCADE's document framework with the STEP assembly reader and writer (XCAF), for tests.
add_library(velmar_occt_xcaf INTERFACE)
add_library(velmar::occt_xcaf ALIAS velmar_occt_xcaf)
target_link_libraries(velmar_occt_xcaf INTERFACE velmar_occt TKXDESTEP TKXCAF TKVCAF TKCAF TKLCAF TKCDF TKV3d TKService)
