# The sources that the unity build (TIDESCOPE_UNITY_BUILD) compiles on their
# own, by target. A batch is one translation unit, so a file-local name
# (a helper or constant in an anonymous namespace, a file-static function, a
# using-declaration) reaches every later source of the batch: a source is
# kept out when it defines such a name again, when it names unqualified what
# an earlier source of its batch defines file-locally (the earlier
# definition would hide the one it means, silently where the call still
# fits), or when it defines macros. A test source keeps everything after its
# includes in a namespace named after the file (namespace docks_test { ... }
# in docks_test.cpp): its names reach no batch-mate and its own hide those
# of the sources before it, so it joins the batches.
# Batches are consecutive runs of TIDESCOPE_UNITY_BATCH_SIZE sources in the
# order of the target's sources, so a new source can bring two clashing
# names together: the compiler then mostly reports a redefinition or an
# ambiguous call, and the later source joins this list.
set(TIDESCOPE_UNITY_SKIP
  collection
    src/collection/huxqualityflagset.cpp
    src/collection/huxsamplefilter.cpp
    src/collection/pstation.cpp
    src/collection/rstringdictionary.cpp
  collection_cf5_tests
    tests/collection/formats/cf5/pcf5damage_test.cpp
    tests/collection/formats/cf5/pcf5files_test.cpp
  collection_cf6_tests
    tests/collection/formats/cf6/pcf6damage_test.cpp
  collection_generic
    src/collection/formats/generic/pgencollectionfiles.cpp
  collection_generic_tests
    tests/collection/formats/generic/pgencollectionfiles_test.cpp
  collection_tests
    tests/collection/huxcollectioninventory_test.cpp
    tests/collection/huxdomain_test.cpp
    tests/collection/huxqualityflagset_test.cpp
    tests/collection/huxstation_test.cpp
    tests/collection/huxvariable_test.cpp
    tests/collection/huxvariableset_test.cpp
    tests/collection/pcollection_test.cpp
    tests/collection/pstation_test.cpp
  collectionops
    src/collectionops/collection/rcollectiondelete.cpp
    src/collectionops/operations/rcollectionduplicates.cpp
    src/collectionops/manager/rcollectionmanagerexportcollection.cpp
    src/collectionops/manager/rcollectionmanagersdnexport.cpp
    src/collectionops/exports/rcollectionnetcdf.cpp
    src/collectionops/exports/rspreadsheetwriter.cpp
    src/collectionops/collection/rstationfilter.cpp
    src/collectionops/operations/rstationfinder.cpp
    src/collectionops/exports/spreadsheetformat.cpp
    src/collectionops/collection/standardvariables.cpp
    src/collectionops/operations/stationmatching.cpp
    src/collectionops/exports/whpexchangeformat.cpp
  collectionops_slow_tests
    tests/collectionops/slow/exportkill_test.cpp
    tests/collectionops/slow/outlierkill_test.cpp
    tests/collectionops/slow/rewritekill_test.cpp
  collectionops_tests
    tests/collectionops/analysis/geostrophypairs_test.cpp
    tests/collectionops/collection/goodcoverage_test.cpp
    tests/collectionops/exports/ncexportvariables_test.cpp
    tests/collectionops/collection/rcollection_test.cpp
    tests/collectionops/collection/rcollectionfiles_test.cpp
    tests/collectionops/exports/rcollectionhistoryexport_test.cpp
    tests/collectionops/manager/rcollectionmanagerboxaveraging_test.cpp
    tests/collectionops/manager/rcollectionmanagercreate_test.cpp
    tests/collectionops/manager/rcollectionmanagerpointestimation_test.cpp
    tests/collectionops/manager/rcollectionmanagersdnexport_test.cpp
    tests/collectionops/exports/rcollectionnetcdf_test.cpp
    tests/collectionops/operations/rcollectionoutliers_test.cpp
    tests/collectionops/exports/rcollectionspreadsheet_test.cpp
    tests/collectionops/collection/rcollectiontemplates_test.cpp
    tests/collectionops/exports/rcollectionwhpexport_test.cpp
    tests/collectionops/collection/rkeyvariables_test.cpp
    tests/collectionops/exports/rspreadsheetwriter_test.cpp
    tests/collectionops/collection/rstation_test.cpp
    tests/collectionops/collection/rstationfilter_test.cpp
    tests/collectionops/collection/rstationfilterevaluation_test.cpp
    tests/collectionops/operations/rstationfinder_test.cpp
    tests/collectionops/exports/sdntransposedexport_test.cpp
    tests/collectionops/collection/standardmetavariables_test.cpp
    tests/collectionops/collection/standardvariables_test.cpp
  derived
    src/derived/drvdexpressionkinds.cpp
    src/derived/drvdprofilekinds.cpp
    src/derived/drvdtimekinds.cpp
    src/derived/rmacrofile.cpp
  dialogsanalysis
    src/dialogs/analysis/dlggridgenerator.cpp
    src/dialogs/analysis/dlgtimevarsettings.cpp
    src/dialogs/analysis/fittedcurve.cpp
  dialogscalculator
    src/dialogs/calculator/calculatorfunctions.cpp
    src/dialogs/calculator/dlgcalculatorutil.cpp
  dialogsmap
    src/dialogs/map/dlgmappropertiesform.cpp
  dialogsstationfilter
    src/dialogs/stationfilter/dlgstationfilter.cpp
  drawing
    src/drawing/rprojector.cpp
  estimation
    src/estimation/restimatorfiles.cpp
  netcdfreader
    src/import/readers/netcdf/rnetcdffilereader.cpp
  plotwerkbase
    src/plotwerk/pwinput.cpp
    src/plotwerk/pwmapframe.cpp
    src/plotwerk/pwobjectanalysis.cpp
    src/plotwerk/pwseawater.cpp
    src/plotwerk/pwsystem.cpp
    src/plotwerk/pwtext.cpp
  seawater
    src/seawater/rteos10density.cpp
    src/seawater/rteos10freezing.cpp
    src/seawater/rteos10gibbs.cpp
  spreadsheetreader
    src/import/readers/spreadsheet/rspreadsheetfilereader.cpp
  tidescope_bench
    bench/dataedit_bench.cpp
    bench/datawindow_bench.cpp
    bench/estimator3d_bench.cpp
    bench/fittedcurve_bench.cpp
    bench/gifanimation_bench.cpp
    bench/gridding_bench.cpp
    bench/import_bench.cpp
    bench/mapstatistics_bench.cpp
    bench/ncexport_bench.cpp
    bench/ncwizard_bench.cpp
    bench/netcdf_bench.cpp
    bench/pick_bench.cpp
    bench/stationfilter_bench.cpp
    bench/symbolset_bench.cpp
    bench/view_bench.cpp
    bench/windowdialog_bench.cpp
    bench/wod_bench.cpp
  util
    src/util/rgifimageplugin.cpp
  views
    src/views/rviewwindowdata.cpp
)

# Keeps the listed sources out of their targets' batches. A target name
# starts each group; the paths are relative to the top of the tree.
function(tidescope_apply_unity_skips)
  set(_target "")
  foreach(_item IN LISTS TIDESCOPE_UNITY_SKIP)
    if(NOT _item MATCHES "/")
      set(_target "${_item}")
    elseif(TARGET "${_target}")
      set_source_files_properties("${CMAKE_SOURCE_DIR}/${_item}" TARGET_DIRECTORY ${_target}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
