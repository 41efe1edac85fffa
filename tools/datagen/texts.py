"""The text table of the game: data/text/texts.xml, an XML Spreadsheet 2003
workbook as a spreadsheet program saves it, with the columns id, params, en
and ru (one row per text; empty cells left out, the next cell then carrying
its column in ss:Index). The game loads the column of its locale
("LoadText" in the start script).

A text with a line break, or with parameters, is a multi-line text: each line
gets the parameters (name=value pieces cut at blanks, line breaks and ';'), so
a colour's three numbers are written with tabs between them. Any other text is
a plain string. Texts are UTF-8.
"""

TEXT_TABLE = "text/texts.xml"
COLUMNS = ("id", "params", "en", "ru")

# id, params, English, Russian. Where a text is used as rich text,
# "#active-player-name#" shows the active player's name.
ROWS = [
    ("MenuPlay", "", "Play", "Играть"),
    ("MenuExit", "", "Exit", "Выход"),
    ("MenuTank", "", "Tank", "Аквариум"),
    ("MenuBack", "", "Back", "Назад"),
    ("MenuWelcome", "", "Welcome!", "Привет!"),
    ("Greeting", "font=Green_34;scale=0.65 height=1.1",
     "Welcome, #active-player-name#!\nThe fish are waiting for you.",
     "Здравствуй, #active-player-name#!\nРыбки ждут тебя."),
    ("Tagline", "", "Earn coins on the field and spend them on your tank.",
     "Зарабатывай монеты на поле и трать их на аквариум."),
    # Below the player's money on the main screen: whether a fish is
    # affordable.
    ("MoneyEnough", "", "Enough for a fish", "Хватит на рыбку"),
    ("MoneyShort", "", "Earn $100 for a fish", "Заработай $100 на рыбку"),
    ("LinkShop", "", "Look into the shop", "Заглянуть в магазин"),
    ("Motto", "font=White_14;color=255\t210\t74", "Calm water,\nhappy fish.", "Тихая вода —\nсчастливые рыбки."),
    # Over the darkened screen while the game waits for the focus to return.
    ("Paused", "", "Paused", "Пауза"),
]


def _escape(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace("\n", "&#10;").replace("\t", "&#9;"))


def _row(values):
    cells = []
    skipped = False
    for column, value in enumerate(values, start=1):
        if value == "":
            skipped = True
            continue
        index = ' ss:Index="%d"' % column if skipped else ""
        skipped = False
        cells.append('    <Cell%s><Data ss:Type="String">%s</Data></Cell>' % (index, _escape(value)))
    return ["   <Row>"] + cells + ["   </Row>"]


def workbook(rows):
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<?mso-application progid="Excel.Sheet"?>',
        '<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet"',
        ' xmlns:o="urn:schemas-microsoft-com:office:office"',
        ' xmlns:x="urn:schemas-microsoft-com:office:excel"',
        ' xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet"',
        ' xmlns:html="http://www.w3.org/TR/REC-html40">',
        ' <Worksheet ss:Name="Texts">',
        '  <Table ss:ExpandedColumnCount="%d" ss:ExpandedRowCount="%d" x:FullColumns="1" x:FullRows="1">'
        % (len(COLUMNS), len(rows) + 1),
    ]
    for values in [COLUMNS] + list(rows):
        lines += _row(values)
    lines += ['  </Table>', ' </Worksheet>', '</Workbook>']
    return "\n".join(lines) + "\n"


def write(output, more_rows=()):
    """more_rows: (id, English, Russian) of other parts of the game, or
    (id, params, English, Russian) where a text needs parameters."""
    rows = list(ROWS) + [row if len(row) == 4 else (row[0], "") + tuple(row[1:]) for row in more_rows]
    output.write_text("data/" + TEXT_TABLE, workbook(rows))
