<scenes>
	<!-- The keyboard controls for the engine's own checks: a name entry over a column of choices, one of which is never focused. -->
	<resource name="keyboard_test" type="scene_resource">
		<editbox name="name_entry" font_id="0" max_length="16" alignment="cc" />
		<focus_group name="choices" focus="first" loop="1">
			<geometry name="first" model="quad" local="240 0 0 0 48 0 0 0 1 512 420 0" />
			<geometry name="second" model="quad" local="240 0 0 0 48 0 0 0 1 512 360 0" />
			<geometry name="skipped" model="quad" local="240 0 0 0 48 0 0 0 1 512 300 0" not_focused="true" />
			<geometry name="last" model="quad" local="240 0 0 0 48 0 0 0 1 512 240 0" />
		</focus_group>
	</resource>
</scenes>
