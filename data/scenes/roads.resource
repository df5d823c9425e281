<scenes>
	<!-- The road images of a level (its setting road_load): road_N for N = 8 road above + 4 road left + 2 road below + 1 road right. A tile draws its image's model with its own matrix, so the model itself has the cell's size. -->
	<resource name="roads" type="scene_resource">
		<geometry name="road_0" model="quad" />
		<geometry name="road_1" model="quad" />
		<geometry name="road_2" model="quad" />
		<geometry name="road_3" model="quad" />
		<geometry name="road_4" model="quad" />
		<geometry name="road_5" model="quad" />
		<geometry name="road_6" model="quad" />
		<geometry name="road_7" model="quad" />
		<geometry name="road_8" model="quad" />
		<geometry name="road_9" model="quad" />
		<geometry name="road_10" model="quad" />
		<geometry name="road_11" model="quad" />
		<geometry name="road_12" model="quad" />
		<geometry name="road_13" model="quad" />
		<geometry name="road_14" model="quad" />
		<geometry name="road_15" model="quad" />
	</resource>
</scenes>
