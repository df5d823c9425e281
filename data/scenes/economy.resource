<scenes>
	<!-- What the earning buildings show of themselves: the repair figure over a broken building (its child "repair" is where the repair popup's hint is), the figure of the tourist meters, and the hover popups of hotels and income buildings. -->
	<resource name="repair" type="scene_resource">
		<geometry name="repair" model="bld_repair_figure" motion="repair_figure">
			<add_motion name="appear" first="0" last="0.3" length="0.3" loop="0" />
			<add_motion name="working" first="0.3" last="1.3" length="1" loop="1" />
			<add_motion name="disappear" first="1.3" last="1.6" length="0.3" loop="0" />
		</geometry>
	</resource>
	<resource name="no_tourist" type="scene_resource">
		<geometry name="tourist" model="bld_tourist_figure" color="1 0.2 0.45 0.95" />
	</resource>
	<resource name="hotel_popup" type="scene_resource">
		<geometry name="back" model="text_box_280x72" local="1 0 0 0 1 0 0 0 1 0 0 0" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<geometry name="bbox" model="text_box_280x72" local="1 0 0 0 1 0 0 0 1 0 0 0" />
			<text name="name" model="text_box_160x28" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 -50 16 -1" />
			<geometry name="upgrade_3" model="bld_star" color="1 1 1 1" local="1 0 0 0 1 0 0 0 1 60 16 -1" visible="false" />
			<geometry name="upgrade_2" model="bld_star" color="1 1 1 1" local="1 0 0 0 1 0 0 0 1 80 16 -1" visible="false" />
			<geometry name="upgrade_1" model="bld_star" color="1 1 1 1" local="1 0 0 0 1 0 0 0 1 100 16 -1" visible="false" />
			<geometry name="coin" model="icon_income" local="1 0 0 0 1 0 0 0 1 -118 -16 -1" />
			<text name="cur_income" model="text_box_80x32" font_id="0" alignment="lc" text="" local="1 0 0 0 1 0 0 0 1 -60 -16 -1" />
			<text name="cur_price" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 0 -16 -1" visible="false" />
			<geometry name="guest" model="icon_guests" local="1 0 0 0 1 0 0 0 1 28 -16 -1" />
			<text name="tourist" model="text_box_80x32" font_id="0" alignment="lc" text="" local="1 0 0 0 1 0 0 0 1 82 -16 -1" />
		</geometry>
	</resource>
	<resource name="income_popup" type="scene_resource">
		<geometry name="back" model="text_box_280x72" local="1 0 0 0 1 0 0 0 1 0 0 0" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<geometry name="bbox" model="text_box_280x72" local="1 0 0 0 1 0 0 0 1 0 0 0" />
			<text name="name" model="text_box_160x28" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 -50 16 -1" />
			<geometry name="upgrade_3" model="bld_star" color="1 1 1 1" local="1 0 0 0 1 0 0 0 1 60 16 -1" visible="false" />
			<geometry name="upgrade_2" model="bld_star" color="1 1 1 1" local="1 0 0 0 1 0 0 0 1 80 16 -1" visible="false" />
			<geometry name="upgrade_1" model="bld_star" color="1 1 1 1" local="1 0 0 0 1 0 0 0 1 100 16 -1" visible="false" />
			<geometry name="coin" model="icon_income" local="1 0 0 0 1 0 0 0 1 -118 -16 -1" />
			<text name="m" model="text_box_80x32" font_id="0" alignment="lc" text="" local="1 0 0 0 1 0 0 0 1 -60 -16 -1" />
		</geometry>
	</resource>
</scenes>
