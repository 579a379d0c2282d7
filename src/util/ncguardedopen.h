#ifndef NCGUARDEDOPEN_H
#define NCGUARDEDOPEN_H

// Opening netCDF files of unknown origin. The HDF5 library under netCDF-4
// files trusts the structures of the file and a damaged one can crash it
// inside nc_open, taking the program and its open collection with it. Such
// files are therefore opened first in another process (the trial helper, or
// a child process) that walks all their groups, dimensions, variables
// (reading the first and the last value of each) and attributes; only a
// file that opens there and whose walk ends normally is opened in the
// program itself. Classic files are walked by ncClassicExtent instead and
// opened at once.

#include <QString>

// The status of a file whose trial open crashed or did not end in time;
// outside the range of the library's own codes.
constexpr int NcDamagedNetCdf4 = -9001;

// "damaged netCDF-4 file", the reason readers give for that status.
QString ncDamagedNetCdf4Text();

// True for files that start with the HDF5 signature (netCDF-4 files).
bool ncIsHdf5File(const QString &path);

// The trial's verdict on a file: NC_NOERR when it is not an HDF5 file or
// its trial open in another process opened and walked it; the library's
// status where that open refused the file (the program never opens such a
// file itself: the library's way out of a failed open can damage the
// heap); NcDamagedNetCdf4 where the trial crashed or did not end. The
// verdict is kept per path, size and time of modification, so the readers'
// repeated opens pay for one trial only.
int ncHdf5TrialStatus(const QString &path);

// ncHdf5TrialStatus(path) == NC_NOERR.
bool ncHdf5FileSound(const QString &path);

// Why the trial refused the file: empty for a sound one, "damaged netCDF-4
// file", followed by the library's message in brackets where the library
// gave one ("damaged netCDF-4 file (NetCDF: HDF error)").
QString ncHdf5TrialText(const QString &path);

// nc_open(path, NC_NOWRITE) after the trial: the library's status, or the
// trial's refusal (its status, or NcDamagedNetCdf4) without opening.
int ncOpenGuarded(const QString &path, int *ncid);

// Seconds a trial may take before the file is taken for a damaged one
// (10 unless set; tests shorten it).
void setNcTrialTimeoutSeconds(int seconds);

// Forgets the verdicts kept so far (benchmarks measure the trial itself).
void clearNcTrialVerdicts();

// The trials run in a helper process: a copy of the program made by
// ncStartTrialHelper, best called first thing in main while the program is
// still small (a child forked from a large program costs it milliseconds of
// page faults afterwards). Without a helper, or once a file has ended it,
// the program tries each file in a child process of its own.
// ncStopTrialHelper ends the helper; ncTrialHelperProcess is its process
// id, -1 without one.
void ncStartTrialHelper();
void ncStopTrialHelper();
qint64 ncTrialHelperProcess();

#endif
