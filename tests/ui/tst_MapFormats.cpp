#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <fstream>
#include <sstream>

#include "core/LocaleChars.h"
#include "route/LogLines.h"
#include "route/OutputFormats.h"
#include "route/RouteRun.h"
#include "support/NmeaLines.h"
#include "support/WindowFixture.h"

using kolvanto::test::joinedLines;
using kolvanto::test::readFile;
using kolvanto::test::WindowFixture;
using kolvanto::test::workedExample;
using kolvanto::test::writeFile;
using kolvanto::ui::BoxButton;

namespace {

// Answers the run's boxes with Ignore and shows nothing.
class QuietHost : public kolvanto::route::RouteHost {
public:
    kolvanto::core::BoxAnswer askAbortOrIgnore(const std::string&) override
    {
        return kolvanto::core::BoxAnswer::Ignore;
    }
    void showProgress(const std::string&, const std::vector<std::string>&) override {}
};

QByteArray corpusLog(const char* name)
{
    std::ifstream in(std::string(KOLVANTO_CORPUS_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return QByteArray::fromStdString(bytes.str());
}

} // namespace

// KML, GeoJSON and the TomTom itinerary in the window: the menu items, the caption that counts
// points, the save dialog and the saved bytes; GeoJSON read back as JSON after RFC 7946, and an
// edited GeoJSON listing that is no longer JSON refused.
class MapFormatsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void menuItemsRunCountAndSave_data();
    void menuItemsRunCountAndSave();
    void geoJsonFollowsRfc7946();
    void malformedGeoJsonIsNotSaved();

private:
    kolvanto::ui::MainWindow& openIn(const char* objectName);

    std::unique_ptr<WindowFixture> m_window;
    QTemporaryDir m_files;
};

void MapFormatsTest::init()
{
    m_window = std::make_unique<WindowFixture>();
}

void MapFormatsTest::cleanup()
{
    m_window.reset();
}

// The worked example run in the format of the menu item.
kolvanto::ui::MainWindow& MapFormatsTest::openIn(const char* objectName)
{
    m_window->writeIni("[Pref]\r\nHKor=0\r\n");
    kolvanto::ui::MainWindow& form = m_window->open();
    m_window->setLog(joinedLines(workedExample()));
    m_window->dialogs->boxAnswers = {BoxButton::Ok};
    if (!m_window->trigger(objectName))
        qFatal("%s missing", objectName);
    return form;
}

void MapFormatsTest::menuItemsRunCountAndSave_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("end");

    QTest::newRow("kml") << "KMLData" << QStringLiteral("KML f\u00FCr Google Earth") << 5 << "KML Routenpunkte := 2"
                         << "KML-Datei (*.kml)"
                         << "GPS Daten im KML Format speichern"
                         << "kml" << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml ")
                         << QByteArray("</Document>\r\n</kml>\r\n");
    QTest::newRow("geojson") << "GeoJSONData" << QStringLiteral("GeoJSON f\u00FCr Web-Karten und GIS") << 6
                             << "GeoJSON Routenpunkte := 2"
                             << "GeoJSON-Datei (*.geojson)"
                             << "GPS Daten im GeoJSON Format speichern"
                             << "geojson" << QByteArray("{\"type\":\"FeatureCollection\",") << QByteArray("\r\n]}\r\n");
    QTest::newRow("itn") << "ITNData" << QStringLiteral("TomTom Route (ITN)") << 7 << "ITN Routenpunkte := 2"
                         << "TomTom Routendatei (*.itn)"
                         << "GPS Daten im TomTom ITN Format speichern"
                         << "itn" << QByteArray("1151667|4811730|1|4|\r\n") << QByteArray("|2|2|\r\n");
}

void MapFormatsTest::menuItemsRunCountAndSave()
{
    QFETCH(QString, objectName);
    QFETCH(QString, text);
    QFETCH(int, number);
    QFETCH(QString, caption);
    QFETCH(QString, filter);
    QFETCH(QString, title);
    QFETCH(QString, suffix);
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, end);

    kolvanto::ui::MainWindow& form = openIn(objectName.toLatin1().constData());
    QAction* item = m_window->action(objectName.toLatin1().constData());
    QCOMPARE(item->text(), text);
    QVERIFY(item->isChecked());
    QVERIFY(!m_window->action("GPXData")->isChecked());
    QCOMPARE(static_cast<int>(form.runOptions().format), number);
    QCOMPARE(m_window->naviCaption(), caption);

    const QString path = m_files.filePath(QStringLiteral("tour.") + suffix);
    m_window->dialogs->saveAnswers = {path};
    QVERIFY(m_window->trigger("SaveNavi"));
    QCOMPARE(m_window->dialogs->boxTexts().size(), 1); // only the format question before
    const kolvanto::ui::FileRequest& request = m_window->dialogs->saveRequests.constLast();
    QCOMPARE(request.filter, filter);
    QCOMPARE(request.title, title);
    QCOMPARE(request.defaultSuffix, suffix);
    const QByteArray bytes = readFile(path);
    QVERIFY2(bytes.startsWith(start), bytes.constData());
    QVERIFY2(bytes.endsWith(end), bytes.constData());
    form.close();
    QCOMPARE(m_window->iniValue("Navi", "Sys"), QByteArray::number(number));
}

// Real logs in both modes: a FeatureCollection without crs, its bbox the bounds of the points,
// positions [longitude, latitude] written with seven decimals, one Point feature per route point
// and a LineString through them in order.
void MapFormatsTest::geoJsonFollowsRfc7946()
{
    const QRegularExpression position(QStringLiteral(R"(\[-?\d{1,3}\.\d{7},-?\d{1,2}\.\d{7}\])"));
    for (const char* log :
         {"nmeajl-amod3080-q1q2q6-vtg.nmea", "gpsd-quectel-ec21-south-vtg.nmea", "gpsbabel-track-zda-vtg-2004.nmea"}) {
        for (const bool allFixes : {false, true}) {
            const QByteArray bytes = corpusLog(log);
            QVERIFY2(!bytes.isEmpty(), log);
            kolvanto::core::RunOptions options;
            kolvanto::core::setLocaleChars(options, ',', ':');
            options.format = kolvanto::route::formatNamed("geojson")->id();
            options.showInfo = true;
            kolvanto::core::RuleSettings rules;
            rules.timeRule = true;
            rules.timeSeconds = 5;
            rules.allFixes = allFixes;
            kolvanto::core::GpsFix fix;
            QuietHost host;
            const std::string text = bytes.toStdString();
            const std::vector<std::string_view> lines = kolvanto::route::splitLines(text);
            const kolvanto::route::RunResult result =
                kolvanto::route::generateRoute(lines, rules, fix, options, host, log);
            QByteArray listing;
            for (const std::string& line : result.listing)
                listing += QByteArray::fromStdString(line) + '\n';

            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(listing, &error);
            QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
            const QJsonObject collection = document.object();
            QCOMPARE(collection.value(QStringLiteral("type")).toString(), QStringLiteral("FeatureCollection"));
            QVERIFY(!collection.contains(QStringLiteral("crs")));
            const QJsonArray features = collection.value(QStringLiteral("features")).toArray();
            QCOMPARE(features.size(), static_cast<qsizetype>(result.points.size() + 1));
            QVERIFY2(!result.points.empty(), log);

            double west = 180, east = -180, south = 90, north = -90;
            QJsonArray route;
            for (qsizetype i = 0; i + 1 < features.size(); ++i) {
                const QJsonObject feature = features[i].toObject();
                QCOMPARE(feature.value(QStringLiteral("type")).toString(), QStringLiteral("Feature"));
                const QJsonObject geometry = feature.value(QStringLiteral("geometry")).toObject();
                QCOMPARE(geometry.value(QStringLiteral("type")).toString(), QStringLiteral("Point"));
                const QJsonArray at = geometry.value(QStringLiteral("coordinates")).toArray();
                QCOMPARE(at.size(), 2);
                const kolvanto::route::RoutePoint& point = result.points[static_cast<std::size_t>(i)];
                QVERIFY(qAbs(at[0].toDouble() - point.longitude) < 1e-7);
                QVERIFY(qAbs(at[1].toDouble() - point.latitude) < 1e-7);
                west = qMin(west, at[0].toDouble());
                east = qMax(east, at[0].toDouble());
                south = qMin(south, at[1].toDouble());
                north = qMax(north, at[1].toDouble());
                route.append(at);
                const QJsonObject properties = feature.value(QStringLiteral("properties")).toObject();
                QCOMPARE(properties.value(QStringLiteral("number")).toInt(), static_cast<int>(i + 1));
                QVERIFY(properties.value(QStringLiteral("reason")).isString());
                const QString line =
                    QString::fromStdString(result.listing[static_cast<std::size_t>(point.listingLine)]);
                QVERIFY2(position.match(line).hasMatch(), qPrintable(line));
            }
            // A line needs two positions (RFC 7946, 3.1.4); with one point the feature has none.
            const QJsonValue line = features.last().toObject().value(QStringLiteral("geometry"));
            if (route.size() < 2) {
                QVERIFY(line.isNull());
            } else {
                QCOMPARE(line[QStringLiteral("type")].toString(), QStringLiteral("LineString"));
                QCOMPARE(line[QStringLiteral("coordinates")].toArray(), route);
            }
            const QJsonArray bbox = collection.value(QStringLiteral("bbox")).toArray();
            QCOMPARE(bbox.size(), 4);
            QCOMPARE(bbox[0].toDouble(), west);
            QCOMPARE(bbox[1].toDouble(), south);
            QCOMPARE(bbox[2].toDouble(), east);
            QCOMPARE(bbox[3].toDouble(), north);
        }
    }
}

void MapFormatsTest::malformedGeoJsonIsNotSaved()
{
    openIn("GeoJSONData");
    kolvanto::ui::MemoEdit* listing = m_window->listing();
    const QString text = listing->toPlainText();
    const qsizetype broken = text.lastIndexOf(QStringLiteral("]}"));
    listing->setPlainText(text.left(broken) + QStringLiteral("}"));
    const QString path = m_files.filePath(QStringLiteral("tour.geojson"));
    QVERIFY(writeFile(path, "alt"));
    m_window->dialogs->saveAnswers = {path};
    QVERIFY(m_window->trigger("SaveNavi"));
    const kolvanto::ui::BoxRequest& box = m_window->dialogs->boxes.constLast();
    QCOMPARE(box.title, QStringLiteral("Fehler"));
    QVERIFY2(box.text.startsWith(QStringLiteral("Die GeoJSON-Routendaten sind kein g\u00FCltiges JSON mehr: Fehler in "
                                                "Zeile ")),
             qPrintable(box.text));
    const int line = static_cast<int>(text.left(broken).count(u'\n')) + 1;
    QVERIFY2(box.text.contains(QStringLiteral("Zeile %1,").arg(line)), qPrintable(box.text));
    QCOMPARE(readFile(path), QByteArray("alt"));
}

QTEST_MAIN(MapFormatsTest)
#include "tst_MapFormats.moc"
