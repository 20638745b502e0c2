"""The publisher-bridge panels (settings, exit, logout, side bar) and the native ad canvas."""

from levelgen.hud import label, rect, stretch, ui
from levelgen.objects import comp

# ---------------------------------------------------------------------------------------------
# Shared pieces

BOARD = (0.98, 0.93, 0.8, 1)
INK = (0.45, 0.25, 0.1, 1)
GREEN = (0.3, 0.7, 0.3)
ORANGE = (0.95, 0.6, 0.15)
BLUE = (0.25, 0.55, 0.85)
GREY = (0.55, 0.55, 0.6)
RED = (0.85, 0.35, 0.3)


def button(name, pos, size, color, chinese, english, font=30, active=None, anchor=(0.5, 0.5), extra=()):
    return ui(name, [rect(anchor, pos, size), comp("Image", color=list(color) + [1], raycastTarget=True),
                     comp("Button"), *extra],
              [label(chinese, english, font)], active=active)


def text(name, pos, size, chinese, english, font=30, color=INK, active=None):
    return ui(name, [rect((0.5, 0.5), pos, size),
                     comp("Text", text=english, fontSize=font, alignment=4, color=list(color),
                          raycastTarget=False),
                     comp("LanguageTextComponent", ChineseText=chinese, EnglishText=english)],
              active=active)


def close_button(board_size):
    # The round close mark in the board's top-right corner.
    w, h = board_size
    return button("CloseBtn", (w / 2 - 34, h / 2 - 34), (56, 56), RED, "关", "X", 28)


def panel(type_, board_size, children, **fields):
    buttons = ["Form/" + c["name"] for c in children if any(x["type"] == "Button" for x in c["components"])]
    form = ui("Form", [stretch(), comp("CanvasGroup")],
              [ui("Board", [rect((0.5, 0.5), (0, 0), board_size),
                            comp("Image", color=list(BOARD), raycastTarget=True)]), *children])
    return ui(type_, [stretch(), comp("Image", color=[0, 0, 0, 0.6], raycastTarget=True), comp("CanvasGroup"),
                      comp(type_, rectTransform=".", formTransForm="Form", OpenButtnAnime=True, fadeTime=0.6,
                           buttons=buttons, **fields)], [form])


# ---------------------------------------------------------------------------------------------
# Panels


def setting_panel():
    size = (620, 560)
    # The mail and the logout entry show only where the channel has them; the music pair swaps.
    # The sound pair has no handler of its own (the music pair switches effects too), so it is
    # kept hidden rather than shown as buttons that do nothing.
    children = [
        text("Title", (0, 225), (520, 70), "设置", "Settings", 46),
        close_button(size),
        button("MusicCloseBtn", (0, 130), (360, 76), GREEN, "声音：开", "Sound: on"),
        button("MusicOpenBtn", (0, 130), (360, 76), GREY, "声音：关", "Sound: off", active=False),
        button("SoundCloseBtn", (0, 130), (360, 76), GREEN, "音效：开", "Effects: on", active=False),
        button("SoundOpenBtn", (0, 130), (360, 76), GREY, "音效：关", "Effects: off", active=False),
        button("PolicyBtn", (-95, 40), (170, 66), BLUE, "隐私政策", "Privacy", 26, active=False,
               extra=[]),
        button("MoreBtn", (95, 40), (170, 66), BLUE, "更多游戏", "More games", 26, active=False),
        button("LogoutBtn", (0, -50), (360, 70), ORANGE, "退出登录", "Log out", active=False),
        button("ExitBtn", (0, -135), (360, 70), RED, "退出游戏", "Exit game"),
        text("Email", (0, -222), (560, 50), "客服邮箱:", "Email:", 24, active=False),
    ]
    # The privacy and more-games buttons are the channel's own, run by the ad view beside them.
    for child in children:
        if child["name"] == "PolicyBtn":
            child["components"][2] = comp("Button", onClick=[
                {"target": ".", "type": "AdShowView", "op": "OnClickPolicyButton"}])
        if child["name"] == "MoreBtn":
            child["components"][2] = comp("Button", onClick=[
                {"target": ".", "type": "AdShowView", "op": "OnClickMoreButton"}])
    p = panel("SettingPanel", size, children,
              closeBtn="Form/CloseBtn", musicOpenBtn="Form/MusicOpenBtn", musicCloseBtn="Form/MusicCloseBtn",
              soundOpenBtn="Form/SoundOpenBtn", soundCloseBtn="Form/SoundCloseBtn", exitBtn="Form/ExitBtn",
              logoutBtn="Form/LogoutBtn", email="Form/Email")
    p["components"].append(comp("AdShowView", policyButton="Form/PolicyBtn", moreButton="Form/MoreBtn",
                                resButton="Form/LogoutBtn", emailText="Form/Email"))
    return p


def confirm_panel(type_, chinese, english, yes, no):
    size = (580, 360)
    return panel(type_, size, [
        text("Question", (0, 70), (520, 110), chinese, english, 36),
        button("YesBtn", (-130, -90), (220, 80), RED, yes[0], yes[1]),
        button("NoBtn", (130, -90), (220, 80), GREEN, no[0], no[1]),
    ], yesBtn="Form/YesBtn", noBtn="Form/NoBtn")


def exit_panel():
    return confirm_panel("ExitPanel", "确定要退出游戏吗？", "Leave the game?", ("退出", "Exit"), ("再玩会", "Stay"))


def logout_panel():
    return confirm_panel("LogoutPanel", "确定要退出登录吗？", "Log out of your account?", ("退出登录", "Log out"),
                         ("取消", "Cancel"))


def sidebar_panel():
    size = (620, 400)
    return panel("SidebarPanel", size, [
        text("Title", (0, 135), (520, 64), "侧边栏", "Side bar", 42),
        close_button(size),
        text("Invite", (0, 30), (540, 110), "从侧边栏进入游戏，一键回来继续捣蛋！",
             "Open Velmora from the side bar and be back to mischief in one tap!", 28),
        button("OkBtm", (0, -110), (300, 84), GREEN, "去侧边栏", "Open side bar", 30),
    ], okBtm="Form/OkBtm", closeBtn="Form/CloseBtn")


# ---------------------------------------------------------------------------------------------
# The native ad canvas: the full ad as a card in the bottom-right corner (where the menu and the
# HUD leave room), the icon ad wherever its record puts it, and the mask. Kept across scenes.


def picture(name, pos, size, anchor=(0.5, 0.5)):
    return ui(name, [rect(anchor, pos, size),
                     comp("Image", color=[1, 1, 1, 1], preserveAspect=True, raycastTarget=False)])


def small_text(name, pos, size, font, color=INK, alignment=3, anchor=(0, 1), pivot=(0, 1)):
    return ui(name, [rect(anchor, pos, size, pivot=pivot),
                     comp("Text", text="", fontSize=font, alignment=alignment, color=list(color),
                          raycastTarget=False)])


def ad_card(prefix, ad_type, size, picture_size, view="."):
    """The card's parts; `prefix` names the bindings ("" or "Icon_"), `view` is the path of the
    object with the view component (paths are from the template's root)."""
    w, h = size
    pw, ph = picture_size
    left = (-w / 2 + 10 + pw / 2, 0)
    groups = [
        ui("AdImageGroup", [rect((0.5, 0.5), left, (pw, ph))], [picture("AdImage", (0, 0), (pw, ph))],
           active=False),
        ui("AdVideoGroup", [rect((0.5, 0.5), left, (pw, ph))],
           [picture("Advideo", (0, 0), (pw, ph)),
            ui("Play", [rect((0.5, 0.5), (0, 0), (44, 44)),
                        comp("Text", text="▶", fontSize=34, alignment=4, color=[1, 1, 1, 0.9],
                             raycastTarget=False)])], active=False),
        ui("AdSmallGroup", [rect((0.5, 0.5), (-w / 2 + 10 + ph * 0.35, 0), (ph * 0.7, ph * 0.7))],
           [picture("AdSmallImage", (0, 0), (ph * 0.7, ph * 0.7))], active=False),
        ui("AdThreeGroup", [rect((0.5, 0.5), left, (pw, ph))],
           [picture("Three%d" % i, (-pw / 3 + i * pw / 3, 0), (pw / 3 - 4, ph)) for i in range(3)],
           active=False),
    ]
    text_left = pw + 20
    # Between the picture and the right edge, above the button and clear of the close mark.
    text_group = ui("AdTextGroup", [rect((0, 0), (text_left, 52), (-text_left - 36, -52), pivot=(0, 0),
                                         anchor_max=(1, 1)),
                                    comp("Image", color=[1, 1, 1, 0], raycastTarget=True),
                                    comp("Button", onClick=[{"target": view, "type": ad_type,
                                                             "op": "clickNativeTextGroup"}])],
                    [small_text("AdTitle", (0, -4), (0, 44), 15, anchor=(0, 1), pivot=(0, 1)),
                     small_text("AdSourceText", (0, 0), (0, 18), 12, color=(0.45, 0.45, 0.5, 1), anchor=(0, 0),
                                pivot=(0, 0))])
    # Titles wrap inside the group's width: stretch them along it.
    text_group["children"][0]["components"][0]["fields"]["anchorMax"] = [1, 1]
    text_group["children"][1]["components"][0]["fields"]["anchorMax"] = [1, 0]
    cta = ui("AdBtn", [rect((1, 0), (-10, 10), (120, 40), pivot=(1, 0)),
                       comp("Image", color=list(BLUE) + [1], raycastTarget=True),
                       comp("Button", onClick=[{"target": view, "type": ad_type, "op": "onNativeDownload"}])],
             [small_text("AdBtnText", (0, 0), (0, 0), 18, color=(1, 1, 1, 1), alignment=4, anchor=(0, 0),
                         pivot=(0.5, 0.5))])
    cta["children"][0]["components"][0] = stretch()
    mark = ui("AdMark", [rect((0, 1), (0, 0), (34, 18), pivot=(0, 1)),
                         comp("Image", color=[0, 0, 0, 0.45], raycastTarget=False)],
              [label("广告", "Ad", 12)])
    close_area = ui("AdCloseBtn", [rect((1, 1), (0, 0), (0, 0), pivot=(1, 1)),
                                   comp("Image", color=[0, 1, 34 / 255, 0], raycastTarget=True),
                                   comp("Button", onClick=[{"target": view, "type": ad_type,
                                                            "op": "clickNativeCloseBg"}])])
    close_icon = ui("AdCloseIcon", [rect((1, 1), (-4, -4), (26, 26), pivot=(1, 1)),
                                    comp("Image", color=[0, 0, 0, 0.5], raycastTarget=True),
                                    comp("Button", onClick=[{"target": view, "type": ad_type,
                                                             "op": "onNativeClose"}])],
                    [label("关", "X", 14)])
    close_icon["children"][0]["components"][1]["fields"]["text"] = "X"
    del close_icon["children"][0]["components"][2]  # the mark reads the same in both languages
    children = [*groups, text_group, cta, mark, close_area, close_icon]
    fields = {prefix + "AdImageGroup": "%s/AdImageGroup",
              prefix + "AdImage": "%s/AdImageGroup/AdImage",
              prefix + "AdVideoGroup": "%s/AdVideoGroup",
              prefix + "Advideo": "%s/AdVideoGroup/Advideo",
              prefix + "AdSmallGroup": "%s/AdSmallGroup",
              prefix + "AdSmallImage": "%s/AdSmallGroup/AdSmallImage",
              prefix + "AdThreeGroup": "%s/AdThreeGroup",
              prefix + "AdThreeImages": ["%s/AdThreeGroup/Three0", "%s/AdThreeGroup/Three1",
                                         "%s/AdThreeGroup/Three2"],
              prefix + "AdTextGroup": "%s/AdTextGroup",
              prefix + "AdTitle": "%s/AdTextGroup/AdTitle",
              prefix + "AdSourceText": "%s/AdTextGroup/AdSourceText",
              prefix + "AdBtn": "%s/AdBtn",
              prefix + "AdBtnText": "%s/AdBtn/AdBtnText",
              prefix + "AdCloseBtn": "%s/AdCloseBtn",
              prefix + "AdCloseIcon": "%s/AdCloseIcon"}
    return children, fields


def bind(fields, root):
    out = {}
    for k, v in fields.items():
        out[k] = [x % root for x in v] if isinstance(v, list) else v % root
    return out


def native_ad_canvas():
    size = (330, 132)
    card_children, card_fields = ad_card("", "ADCanvasInfo", size, (150, 112))
    card = ui("NativeAd", [rect((1, 0), (-10, 10), size, pivot=(1, 0)),
                           comp("Image", color=[1, 1, 1, 0.97], raycastTarget=True),
                           comp("Button", onClick=[{"target": ".", "type": "ADCanvasInfo",
                                                    "op": "clickNativeBtn"}])],
              card_children, active=False)

    icon_size = (240, 96)
    icon_children, icon_fields = ad_card("Icon_", "ADCanvasIconInfo", icon_size, (84, 76), "IconAdView")
    icon_group = ui("NativeGroup", [stretch(), comp("Image", color=[1, 1, 1, 0.97], raycastTarget=True),
                                    comp("Button", onClick=[{"target": "IconAdView", "type": "ADCanvasIconInfo",
                                                             "op": "clickNativeBtn"}])],
                    icon_children)
    mini = ui("miniAD", [stretch(),
                         comp("Image", color=[1, 1, 1, 0.97], raycastTarget=True),
                         comp("Button", onClick=[{"target": "IconAdView", "type": "ADCanvasIconInfo",
                                                  "op": "clickNativeBtn"}])],
              [ui("miniAdImage", [stretch(), comp("Image", color=[1, 1, 1, 1], preserveAspect=True,
                                                  raycastTarget=False)]),
               ui("miniAdCloseBtn", [rect((1, 1), (0, 0), (0, 0), pivot=(1, 1)),
                                     comp("Image", color=[0, 1, 34 / 255, 0], raycastTarget=False)]),
               ui("miniAdCloseIcon", [rect((1, 1), (-2, -2), (18, 18), pivot=(1, 1)),
                                      comp("Image", color=[0, 0, 0, 0.5], raycastTarget=True),
                                      comp("Button", onClick=[{"target": "IconAdView", "type": "ADCanvasIconInfo",
                                                               "op": "onNativeClose"}])],
                  [label("关", "X", 13)])],
              active=False)
    del mini["children"][2]["children"][0]["components"][2]
    mini["children"][2]["children"][0]["components"][1]["fields"]["text"] = "X"
    icon = ui("IconAd", [rect((0.5, 0.5), (0, 0), icon_size)], [icon_group, mini], active=False)
    icon_holder = ui("IconAdView", [stretch(),
                                    comp("ADCanvasIconInfo", keepAcrossScenes=False, pictureSeconds=15,
                                         miniSize=[60, 60],
                                         Icon_NativeAd="IconAdView/IconAd",
                                         Icon_NativeGroup="IconAdView/IconAd/NativeGroup",
                                         Icon_miniAD="IconAdView/IconAd/miniAD",
                                         Icon_miniAdImage="IconAdView/IconAd/miniAD/miniAdImage",
                                         Icon_miniAdCloseBtn="IconAdView/IconAd/miniAD/miniAdCloseBtn",
                                         Icon_miniAdCloseIcon="IconAdView/IconAd/miniAD/miniAdCloseIcon",
                                         **bind(icon_fields, "IconAdView/IconAd/NativeGroup"))],
                     [icon])
    mask = ui("ADMask", [stretch(), comp("JADMask", View="ADMask/MaskView")],
              [ui("MaskView", [stretch(), comp("Image", color=[0, 0, 0, 0.5], raycastTarget=True)],
                  active=False)])
    return ui("NativeAdCanvas", [
        stretch(),
        comp("Canvas", sortingOrder=40),
        comp("CanvasScaler", referenceResolution=[1024, 576], matchWidthOrHeight=1),
        comp("ADCanvasInfo", keepAcrossScenes=True, pictureSeconds=15, NativeAd="NativeAd",
             **bind(card_fields, "NativeAd")),
    ], [mask, card, icon_holder])
