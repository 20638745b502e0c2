"""The level HUD."""

from levelgen.objects import comp, obj

# ---------------------------------------------------------------------------------------------
# The level HUD


def rect(anchor, pos, size, pivot=(0.5, 0.5), anchor_max=None):
    return comp("RectTransform", anchorMin=list(anchor), anchorMax=list(anchor_max or anchor),
                pivot=list(pivot), anchoredPosition=list(pos), sizeDelta=list(size))


def stretch():
    return comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5],
                anchoredPosition=[0, 0], sizeDelta=[0, 0])


def ui(name, comps, children=None, active=None, tag=None):
    return obj(name, layer=5, comps=comps, children=children, active=active, tag=tag)


def label(chinese, english, size=28, color=(1, 1, 1, 1)):
    return ui("Label", [stretch(),
                        comp("Text", text=english, fontSize=size, alignment=4, color=list(color),
                             raycastTarget=False),
                        comp("LanguageTextComponent", ChineseText=chinese, EnglishText=english)])


def hud_button(name, anchor, pos, size, color, chinese, english, game_button, active=None,
               children=(), icon=None):
    # Opaque: a software renderer skips what an opaque face covers, and at 0.9 the level behind
    # hardly showed through anyway.
    comps = [rect(anchor, pos, size), comp("Image", color=list(color) + [1], raycastTarget=True)]
    comps.append(comp("GameButton") if game_button else comp("Button"))
    if not icon:
        return ui(name, comps, [*children, label(chinese, english, 26 if game_button else 24)],
                  active=active)
    # An icon over a small label along the bottom: (picture, centre height, side, label size).
    picture, height, side, font = icon
    pictured = ui("Icon", [rect((0.5, height), (0, 0), (side, side)),
                           comp("Image", sprite="Pictures/" + picture, preserveAspect=True,
                                raycastTarget=False)])
    caption = label(chinese, english, font)
    caption["components"][0]["fields"]["anchorMax"] = [1, 0.36]
    return ui(name, comps, [*children, pictured, caption], active=active)


def side_bar_entry(entry):
    # Shown only on channels that have a side bar.
    entry["components"].append(comp("AdShowSideBar"))
    return entry


def game_panel():
    top_right = (1, 1)
    bottom_right = (1, 0)
    missions = [
        ui("Mission%d" % i, [
            rect((0, 1), (14, -12 - 36 * i), (440, 34), pivot=(0, 1)),
            comp("Text", text="", fontSize=24, alignment=3, color=[1, 1, 1, 1], raycastTarget=False),
        ])
        for i in range(6)
    ]
    jump_fill = ui("JumpImg", [stretch(),
                               comp("Image", color=[1, 1, 1, 0.35], type=3, fillMethod=4, fillOrigin=2,
                                    raycastTarget=False)])
    form = ui("Form", [stretch(), comp("CanvasGroup")], [
        ui("Missions", [rect((0, 1), (20, -20), (470, 232), pivot=(0, 1)),
                        comp("Image", color=[0, 0, 0, 0.35], raycastTarget=False)], missions),
        hud_button("PauseBtn", top_right, (-64, -58), (96, 72), (0.95, 0.6, 0.15), "暂停", "Pause",
                   False, icon=("IconPause", 0.62, 34, 15)),
        hud_button("SettingBtn", top_right, (-170, -58), (96, 72), (0.3, 0.6, 0.85), "设置", "Settings",
                   False, icon=("IconSettings", 0.62, 34, 15)),
        side_bar_entry(hud_button("SideBarBtn", top_right, (-276, -58), (96, 72), (0.55, 0.4, 0.8), "更多",
                                  "More", False)),
        ui("MoveBar", [rect((0, 0), (200, 200), (260, 260)),
                       comp("Image", color=[1, 1, 1, 0.25], raycastTarget=True),
                       comp("Joystick", thumb="Form/MoveBar/Thumb")],
           [ui("Thumb", [rect((0.5, 0.5), (0, 0), (110, 110)),
                         comp("Image", color=[1, 1, 1, 0.6], raycastTarget=False)])],
           tag="MoveBar"),
        hud_button("JumpBtn", bottom_right, (-150, 150), (170, 170), (0.3, 0.7, 0.35), "跳跃", "Jump",
                   True, children=[jump_fill], icon=("IconJump", 0.6, 70, 22)),
        hud_button("GrabBtn", bottom_right, (-345, 130), (140, 140), (0.85, 0.35, 0.3), "抓挠", "Scratch",
                   True, active=False, icon=("IconGrab", 0.6, 60, 20)),
        hud_button("TakeBtn", bottom_right, (-150, 345), (140, 140), (0.95, 0.75, 0.2), "打开", "Open",
                   True, active=False, icon=("IconTake", 0.6, 60, 20)),
        hud_button("SkateInBtn", bottom_right, (-345, 320), (140, 110), (0.25, 0.55, 0.85), "上滑板",
                   "Skate", True, active=False),
        hud_button("SkateOutBtn", bottom_right, (-345, 320), (140, 110), (0.25, 0.45, 0.7), "下滑板",
                   "Get off", True, active=False),
    ])
    return ui("GamePanel", [
        stretch(),
        comp("CanvasGroup"),
        comp("GamePanel",
             rectTransform=".", formTransForm="Form",
             pauseBtn="Form/PauseBtn", settingBtn="Form/SettingBtn", sideBarBtn="Form/SideBarBtn",
             missions=["Form/Missions/Mission%d" % i for i in range(6)],
             grabBtn="Form/GrabBtn", jumpBtn="Form/JumpBtn", skateInBtn="Form/SkateInBtn",
             skateOutBtn="Form/SkateOutBtn", takeBtn="Form/TakeBtn", jumpImg="Form/JumpBtn/JumpImg",
             useButtons=["Form/GrabBtn", "Form/JumpBtn", "Form/MoveBar", "Form/TakeBtn"],
             skateButtons=["Form/SkateInBtn", "Form/SkateOutBtn"]),
    ], [form])
