"""The pieces scripts/make_levels builds the level content from: one module per kind of thing
(output, objects, palette, the cat, the HUD, props, layout checks, furniture, small things, the
level builder) and one per level family (shop, office, park, houses)."""
