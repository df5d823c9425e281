<scenes>
	<!-- A hint popup: the content root holds the panel and a "bbox" geometry whose box is the popup's extent (hidden when the popup is created), faded in and out. -->
	<resource name="hint_test" type="scene_resource">
		<geometry name="tip" model="btn_240x48" local="1 0 0 0 1 0 0 0 1 0 0 0" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<geometry name="bbox" model="btn_240x48" local="1 0 0 0 1 0 0 0 1 0 0 0" />
		</geometry>
	</resource>
</scenes>
