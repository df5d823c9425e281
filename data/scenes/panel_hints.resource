<scenes>
	<!-- The hover hint of an in-level panel's counter or of its warning triangle: one text on a plate, in front of the panel and of the island. -->
	<resource name="counter_hint" type="scene_resource">
		<geometry name="back" model="criteria_panel" local="1.3 0 0 0 0.4 0 0 0 1 0 0 -1000">
			<text name="text" model="text_box_280x72" font_id="0" alignment="cc" text="" local="0.7692 0 0 0 2.5 0 0 0 1 0 0 -1" />
		</geometry>
	</resource>
</scenes>
