# A new collection for World Ocean Database casts, filled with every
# .dat file of the folder data/.
create_collection out/wod.hux, WORLDOCEANDATABASE
open_collection out/wod.hux
import_data data/*.dat, WORLDOCEANDATABASE
export_graphics 0, out/wod_map.png, 100
export_data out/wod_stations.txt
quit
