#ifndef THREEPROFILESCDL_H
#define THREEPROFILESCDL_H

// A netCDF file of three profiles of two depths over the eastern North
// Atlantic and the North Sea, in CDL for ncgen: CF-1.6 profile layout with
// time, position, a depth axis and temperature with a fill value.
namespace threeprofilescdl {

inline const char *const ThreeProfilesCdl = R"(netcdf region {
dimensions:
	profile = 3 ;
	z = 2 ;
variables:
	double time(profile) ;
		time:standard_name = "time" ;
		time:units = "days since 2000-01-01 00:00:00" ;
		time:axis = "T" ;
	float lat(profile) ;
		lat:standard_name = "latitude" ;
		lat:units = "degrees_north" ;
		lat:axis = "Y" ;
	float lon(profile) ;
		lon:standard_name = "longitude" ;
		lon:units = "degrees_east" ;
		lon:axis = "X" ;
	float depth(z) ;
		depth:standard_name = "depth" ;
		depth:units = "m" ;
		depth:positive = "down" ;
		depth:axis = "Z" ;
	float temperature(profile, z) ;
		temperature:standard_name = "sea_water_temperature" ;
		temperature:units = "degC" ;
		temperature:_FillValue = -999.f ;
		temperature:coordinates = "time lat lon depth" ;
// global attributes:
		:Conventions = "CF-1.6" ;
		:featureType = "profile" ;
data:
 time = 7305.25, 7306.5, 7310.125 ;
 lat = 40.5, 52.25, 58.125 ;
 lon = -20.5, 0.25, 15.75 ;
 depth = 0, 10 ;
 temperature = 14.5, 14.25, 11.125, 10.5, 8.125, 7.5 ;
}
)";

} // namespace threeprofilescdl

#endif
