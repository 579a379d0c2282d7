# Deletes the stations named by cruise and station from the sample
# collection, then exports the stations that are left.
open_collection sample/wod_1934_osd.hux
delete_stations_matching Cruise, Station
JP000511	67017
GB011264	67105
delete_stations_end
export_data out/remaining.txt
quit
