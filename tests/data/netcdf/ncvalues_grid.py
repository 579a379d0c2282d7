# Writes ncvalues_grid.cdl: a 4-D grid of a packed short and a float with fills.
T, Z, Y, X = 2, 4, 3, 5
temp, sal = [], []
for t in range(T):
    for z in range(Z):
        for y in range(Y):
            for x in range(X):
                k = ((t * Z + z) * Y + y) * X + x
                temp.append('_' if k % 17 == 5 else str(1000 + 37 * k - 11 * z))
                sal.append('_' if k % 13 == 7 else '%.3f' % (30 + 0.125 * k - 0.5 * y))
print('netcdf ncvalues_grid {\ndimensions:\n\ttime = %d ;\n\tdepth = %d ;\n\tlat = %d ;\n\tlon = %d ;\n\tSTRING6 = 6 ;' % (T, Z, Y, X))
print('''variables:
	double depth(depth) ;
		depth:units = "m" ;
	short temp(time, depth, lat, lon) ;
		temp:scale_factor = 0.001 ;
		temp:add_offset = 2. ;
		temp:_FillValue = -32000s ;
	float sal(time, depth, lat, lon) ;
		sal:_FillValue = -9.f ;
	char name(lat, STRING6) ;''')
print('data:\n depth = 0, 10.5, 25, 50 ;')
print(' temp = ' + ', '.join(temp) + ' ;')
print(' sal = ' + ', '.join(sal) + ' ;')
print(' name = "north", "mid", "south1" ;\n}')
