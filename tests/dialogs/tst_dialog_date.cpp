/*
 * Tests the system date dialog: how typed dates are parsed in many locales, the dialog's layout
 * and tab order, the invalid-date message, and the SetTime requests it sends to the time service.
 * StandInTimeService starts a private dbus-daemon, makes it this process's system bus, and runs
 * python-dbusmock's timedated template on it, so every SetTime lands in a mock that the tests can
 * read, make refuse or slow down. DateDialogTest starts that service once in initTestCase. Its
 * init makes SetTime succeed again, clears the recorded calls, pins the locale to US English and
 * lends the fixture the D-Bus date setter. When python3-dbusmock is absent, tests that need the
 * service skip, and the others run without their call checks.
 */
#include "BarraDeStatus.h"
#include "DialogFixture.h"
#include "LocaleGuard.h"
#include "LocaleText.h"
#include "SystemDate.h"
#include "Units.h"
#include "frmMudarDataDoSistema.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {
const QString timeService = QStringLiteral("org.freedesktop.timedate1");
const QString timePath = QStringLiteral("/org/freedesktop/timedate1");
// The control interface dbusmock adds to the mocked object; AddMethod, GetMethodCalls and
// ClearCalls below go through it.
const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
const QString python = QStringLiteral("/usr/bin/python3");
// The one message for a bad date, shown for unparsable text and also for a SetTime the service
// refuses.
const QString invalidDate = QStringLiteral("Invalid Date. Enter a valid date or click Cancel");

// An empty address is treated like the real bus, so a dbus-daemon that printed no address also
// stops the run.
bool isRealSystemBus(const QString &address)
{
    return address.isEmpty() || address.contains(QLatin1String("/run/dbus/system_bus_socket"));
}

// True only when python3 exists at this fixed path and can import dbusmock. QProcess::execute
// returns the exit code, or a negative value when the process can't start or crashes, so only a
// clean 0 passes.
bool dbusmockInstalled()
{
    if (!QFile::exists(python))
        return false;
    return QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) ==
           0;
}
} // namespace

// A private bus with the stand-in time service of python-dbusmock on it, made this process's
// system bus, so that nothing here can reach the machine's clock.
class StandInTimeService {
public:
    // Stops the mock before the bus it is attached to, waiting up to five seconds for each.
    ~StandInTimeService()
    {
        for (QProcess *process : {&m_mock, &m_bus}) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

    // Returns an empty string on success, or a sentence naming the step that failed. The order
    // matters: the address must be in the environment before anything in this process first uses
    // the system bus, and the service must be registered before the bus ids are compared.
    QString start()
    {
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"),
                     QStringLiteral("--print-address=1")});
        if (!m_bus.waitForStarted(5000))
            return QStringLiteral("dbus-daemon did not start");
        // The daemon prints its address on stdout; wait in five-second steps until a whole line is
        // there. If a wait times out, readLine gives an empty address, which the check below
        // refuses.
        while (!m_bus.canReadLine() && m_bus.waitForReadyRead(5000)) {
        }
        address = QString::fromLocal8Bit(m_bus.readLine()).trimmed();
        if (isRealSystemBus(address))
            return QStringLiteral("refusing to run: the bus would be the real system bus");
        // Read by the first use of the system bus in this process, which comes after this.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toLocal8Bit());

        // The child gets the same variable, so the mock's system bus is the private one too.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
        m_mock.setProcessEnvironment(environment);
        // The mock's stderr goes to the test's own stderr, so Python errors show in the test log.
        m_mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Runs the timedated template with its NTP property starting as false; the -p value is
        // JSON.
        m_mock.start(python, {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                              QStringLiteral("--template"), QStringLiteral("timedated"),
                              QStringLiteral("-p"), QStringLiteral("{\"NTP\": false}")});
        if (!m_mock.waitForStarted(5000))
            return QStringLiteral("dbusmock did not start");
        // Polls every 50 ms, for up to 15 seconds, until the time service name is on the private
        // bus.
        QDeadlineTimer deadline(15000);
        while (!connection().interface()->isServiceRegistered(timeService) &&
               !deadline.hasExpired())
            QTest::qWait(50);
        if (!connection().interface()->isServiceRegistered(timeService))
            return QStringLiteral("the stand-in time service did not appear");
        // The program's system bus must be this private one: the same bus has the same id.
        if (busId(QDBusConnection::systemBus()).isEmpty() ||
            busId(QDBusConnection::systemBus()) != busId(connection()))
            return QStringLiteral("the system bus of this process is not the private bus");
        return QString();
    }

    // Asks the bus daemon for its id. An error reply gives an empty string, which start treats as
    // a failure rather than a match.
    static QString busId(const QDBusConnection &bus)
    {
        const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
        return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString()
                                                          : QString();
    }

    QDBusConnection connection() const
    {
        // A connection with this name is made once, and later calls get the same one back, so the
        // helpers below can call this on every use.
        return QDBusConnection::connectToBus(address, QStringLiteral("stand-in-time-service"));
    }

    // Sends one call to the mock's control interface at the time service path and returns the
    // reply as it is, errors included.
    QDBusMessage callMock(const QString &method, const QVariantList &arguments) const
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(timeService, timePath, mockInterface, method);
        call.setArguments(arguments);
        return connection().call(call);
    }

    // The arguments of every SetTime the service was asked.
    QList<QVariantList> setTimeCalls() const
    {
        const QDBusMessage reply = callMock(QStringLiteral("GetMethodCalls"), {"SetTime"});
        QList<QVariantList> calls;
        // An error reply gives an empty list, which the tests read as no SetTime call.
        if (reply.type() != QDBusMessage::ReplyMessage)
            return calls;
        // The reply is an array of (timestamp, array of variants) structures. Each timestamp is
        // read and dropped, and each argument is unwrapped, so a SetTime entry becomes
        // {microseconds, relative, interactive}.
        const auto list = reply.arguments().at(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            qulonglong timestamp = 0;
            QVariantList arguments;
            list.beginStructure();
            list >> timestamp;
            list.beginArray();
            while (!list.atEnd()) {
                QDBusVariant argument;
                list >> argument;
                arguments << argument.variant();
            }
            list.endArray();
            list.endStructure();
            calls << arguments;
        }
        list.endArray();
        return calls;
    }

    void clearCalls() const { callMock(QStringLiteral("ClearCalls"), {}); }

    // SetTime answers with an error from now on, or succeeds again.
    void setRefusing(bool refusing) const
    {
        setBody(refusing ? QStringLiteral("raise dbus.exceptions.DBusException('not allowed', "
                                          "name='org.freedesktop.DBus.Error.AccessDenied')")
                         : QString());
    }
    // SetTime takes this long to answer, as while the system asks the user to authenticate.
    void setSlow(int seconds) const
    {
        setBody(QStringLiteral("import time\ntime.sleep(%1)").arg(seconds));
    }
    // Replaces SetTime with in-signature xbb, no out-signature and this Python body. An empty body
    // just returns, so setRefusing(false) also undoes an earlier setSlow.
    void setBody(const QString &body) const
    {
        callMock(QStringLiteral("AddMethod"),
                 {timeService, QStringLiteral("SetTime"), QStringLiteral("xbb"), QString(), body});
    }

    // The private bus address printed by dbus-daemon; empty until start has read it.
    QString address;

private:
    QProcess m_bus;
    QProcess m_mock;
};

class DateDialogTest : public QObject {
    Q_OBJECT

private:
    // Null when dbusmock is missing; serviceProblem then holds the reason the service tests skip
    // with.
    std::unique_ptr<StandInTimeService> service;
    QString serviceProblem;
    // The D-Bus date setter the dialog uses, lent to each fixture in init; it speaks to whatever
    // the system bus is, which start has made the private one.
    DBusSystemDate systemDate;
    std::optional<LocaleGuard> locale;
    std::unique_ptr<DialogFixture> fixture;

    // Opens the dialog through the frame's menu command and types text into the new date box.
    // Returns null when no dialog opened, and the caller's QVERIFY reports it.
    frmMudarDataDoSistema *openWith(const QString &text)
    {
        auto *dialog = fixture->open<frmMudarDataDoSistema>(&frmEditor::mnuMudarData_Click);
        if (dialog)
            dialog->findChild<QLineEdit *>(QStringLiteral("txtNovaData"))->setText(text);
        return dialog;
    }
    static void click(QWidget *dialog, const char *name)
    {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QString::fromLatin1(name)),
                          Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        // A missing dbusmock is no failure: tests that need the service skip with this reason and
        // the rest run.
        if (!dbusmockInstalled()) {
            serviceProblem = QStringLiteral("python3-dbusmock is not installed");
            return;
        }
        service = std::make_unique<StandInTimeService>();
        serviceProblem = service->start();
        // With dbusmock installed, a service that won't start fails the whole run.
        if (!serviceProblem.isEmpty())
            QFAIL(qPrintable(serviceProblem));
    }

    void init()
    {
        // Each test starts in US English, so short dates read as month/day/two-digit year unless a
        // test sets its own locale.
        locale.emplace(QLocale(QLocale::English, QLocale::UnitedStates));
        fixture = std::make_unique<DialogFixture>();
        fixture->platform().services.systemDate = &systemDate;
        if (service) {
            // Both calls undo what the previous test left: SetTime succeeds at once again, and
            // only this test's calls get counted.
            service->setRefusing(false);
            service->clearCalls();
        }
    }
    void cleanup()
    {
        fixture.reset();
        locale.reset();
    }

    // ISO dates, and the locale's order and separators with two- or four-digit years.
    void textToDate_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected"); // invalid: not a date; the current year is 2026
        const QDate december16(2026, 12, 16);
        QTest::newRow("US, short format") << "en_US"
                                          << "12/16/26" << december16;
        QTest::newRow("US, four-digit year") << "en_US"
                                             << "12/16/2026" << december16;
        QTest::newRow("US, blanks") << "en_US"
                                    << " 12 / 16 / 2026 " << december16;
        QTest::newRow("US, ISO") << "en_US"
                                 << "2026-12-16" << december16;
        QTest::newRow("US, day first") << "en_US"
                                       << "16/12/2026" << QDate();
        QTest::newRow("US, three-digit year") << "en_US"
                                              << "12/16/202" << QDate();
        QTest::newRow("US, two fields") << "en_US"
                                        << "12/16" << QDate();
        QTest::newRow("US, other separator") << "en_US"
                                             << "12.16.2026" << QDate();
        QTest::newRow("German, short format") << "de_DE"
                                              << "16.12.26" << december16;
        QTest::newRow("German, one digit, full year") << "de_DE"
                                                      << "1.2.2026" << QDate(2026, 2, 1);
        QTest::newRow("German, 29 February 00") << "de_DE"
                                                << "29.02.00" << QDate(2000, 2, 29);
        // Two-digit years: from 80 years back to 19 years ahead of the current year.
        QTest::newRow("US, 99 is 1999") << "en_US"
                                        << "12/31/99" << QDate(1999, 12, 31);
        QTest::newRow("US, 45 is 2045") << "en_US"
                                        << "1/1/45" << QDate(2045, 1, 1);
        QTest::newRow("US, 46 is 1946") << "en_US"
                                        << "1/1/46" << QDate(1946, 1, 1);
        QTest::newRow("German, 31 February") << "de_DE"
                                             << "31.02.2026" << QDate();
        QTest::newRow("Korean, no closing full stop") << "ko_KR"
                                                      << "26. 12. 16" << december16;
        // Latin digits are accepted in a locale whose own digits are different.
        QTest::newRow("Persian digits, Latin digits") << "fa_IR"
                                                      << "2026/12/16" << december16;
        QTest::newRow("British") << "en_GB"
                                 << "16/12/2026" << december16;
        QTest::newRow("British, two-digit year") << "en_GB"
                                                 << "16/12/26" << december16;
        QTest::newRow("ISO, month 13") << "en_US"
                                       << "2026-13-01" << QDate();
        QTest::newRow("empty") << "en_US"
                               << "" << QDate();
        QTest::newRow("letters") << "en_US"
                                 << "tomorrow" << QDate();
    }
    void textToDate()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        const LocaleGuard guard{QLocale(locale)};
        // The current year is fixed at 2026, so two-digit years fall between 1946 and 2045; an
        // invalid QDate in the data stands for no date.
        QCOMPARE(localetext::textToDate(text, 2026).value_or(QDate()), expected);
    }

    // What the dialog shows at opening reads back as the same date in every locale.
    void shownDateReadsBack_data()
    {
        QTest::addColumn<QString>("locale");
        for (const char *name : {"en_US", "en_GB", "de_DE", "fr_FR", "pt_BR", "ja_JP", "hu_HU",
                                 "nl_NL", "ru_RU", "ko_KR", "zh_CN", "ar_EG", "fa_IR"})
            QTest::newRow(name) << name;
    }
    void shownDateReadsBack()
    {
        QFETCH(QString, locale);
        const LocaleGuard guard{QLocale(locale)};
        // Four dates, among them the edges 1950 and 2045 of the two-digit window and a one-digit
        // day and month, must survive dateToText followed by textToDate.
        for (const QDate date :
             {QDate(2026, 12, 16), QDate(2001, 2, 3), QDate(2045, 7, 31), QDate(1950, 1, 2)})
            QCOMPARE(localetext::textToDate(localetext::dateToText(date), 2026).value_or(QDate()),
                     date);
    }

    void opensShowingToday()
    {
        // Today comes from the fixture's clock: 4 March 2027 shows as 3/4/27 in the US short
        // format.
        fixture->platform().clock.date = QDate(2027, 3, 4);
        auto *dialog = openWith(QString());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral(" Change System Date"));
        QVERIFY(dialog->isWindow());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        // Size and position are in twips and go through units::twipsRect, so they follow the
        // screen's resolution.
        QCOMPARE(dialog->size(), units::twipsRect(0, 0, 3345, 1200).size());
        QCOMPARE(dialog->pos(), units::twipsRect(3540, 2970, 0, 0).topLeft());
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("lblDataAtual"))->text(),
                 QStringLiteral("3/4/27"));
        // The window-modal dialog keeps the frame disabled for as long as it is open.
        QVERIFY(!fixture->frame().Enabled());
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtNovaData"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdOK"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdCancelar"));
    }

    // Not a date: the message, whatever the answer, and the dialog stays with its text.
    void notADateKeepsTheDialog_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<MessageAnswer>("answer");
        QTest::newRow("empty") << "" << MessageAnswer::Ok;
        QTest::newRow("letters") << "abcd" << MessageAnswer::Ok;
        QTest::newRow("letters, Cancel in the message") << "abcd" << MessageAnswer::Cancel;
        QTest::newRow("31 February") << "2/31/2026" << MessageAnswer::Ok;
    }
    void notADateKeepsTheDialog()
    {
        QFETCH(QString, text);
        QFETCH(MessageAnswer, answer);
        // The answer is queued before opening, so the message box gets it when OK is clicked.
        fixture->platform().messageBoxes.answers.enqueue(answer);
        auto *dialog = openWith(text);
        QVERIFY(dialog);
        click(dialog, "cmdOK");

        const auto &shown = fixture->platform().messageBoxes.shown;
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, invalidDate);
        QCOMPARE(shown.first().title, QStringLiteral("Invalid date"));
        QCOMPARE(shown.first().buttons, MessageButtons::OkCancel);
        QCOMPARE(shown.first().icon, MessageIcon::None);
        // With either answer the same dialog stays open, and its text is untouched.
        QCOMPARE(DialogFixture::openDialog<frmMudarDataDoSistema>(), dialog);
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("txtNovaData"))->text(), text);
        QVERIFY(!fixture->frame().Enabled());
        if (service)
            QVERIFY(service->setTimeCalls().isEmpty());
    }

    void validDateReachesTheTimeService()
    {
        if (!service)
            QSKIP(qPrintable(serviceProblem));
        fixture->platform().clock.date = QDate(2026, 12, 16);
        // 2/29/28 is 29 February 2028, a leap day 440 days after 16 December 2026.
        auto *dialog = openWith(QStringLiteral("2/29/28"));
        QVERIFY(dialog);
        const QPointer<QWidget> guard(dialog);
        click(dialog, "cmdOK");

        QTRY_VERIFY(DialogFixture::destroyed(guard));
        QVERIFY(fixture->platform().messageBoxes.shown.isEmpty());
        QVERIFY(fixture->frame().Enabled());
        const QList<QVariantList> calls = service->setTimeCalls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().size(), 3);
        // A step of whole days from today, so the time of day stays exact.
        const qlonglong step = calls.first().at(0).toLongLong();
        constexpr qlonglong hour = 3600LL * 1000 * 1000;
        QCOMPARE(step % hour, 0);
        // The step is in microseconds. Adding half a day before the division rounds to the nearest
        // day, so a step a few whole hours off 440 times 24 hours still gives 440 days and 29
        // February 2028.
        QCOMPARE(QDate(2026, 12, 16).addDays((step + 12 * hour) / (24 * hour)), QDate(2028, 2, 29));
        QCOMPARE(calls.first().at(1).toBool(), true); // relative
        QCOMPARE(calls.first().at(2).toBool(), true); // the system may ask the user
    }

    // While the system takes its time to answer, the program stays responsive and the
    // dialog takes no second OK.
    void slowServiceKeepsTheProgramResponsive()
    {
        if (!service)
            QSKIP(qPrintable(serviceProblem));
        // SetTime now sleeps two seconds before it answers.
        service->setSlow(2);
        auto *dialog = openWith(QStringLiteral("12/18/2026"));
        QVERIFY(dialog);
        const QPointer<QWidget> guard(dialog);
        click(dialog, "cmdOK");
        // Right after the click the dialog is still up, waiting for the answer.
        QVERIFY(!guard.isNull() && dialog->isVisible());
        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"));
        // OK is disabled while the answer is pending, so the click below adds no second SetTime,
        // as the count of one at the end shows.
        QVERIFY(!ok->isEnabled());
        ok->click();
        // The new clock time must reach status bar panel 4 within 1.5 seconds, before the
        // two-second answer, so the event loop keeps running during the call.
        fixture->platform().clock.time = QTime(7, 7, 7);
        QTRY_COMPARE_WITH_TIMEOUT(fixture->frame().statusBarPanels()->panelText(4),
                                  localetext::timeToText(QTime(7, 7, 7)), 1500);
        QVERIFY(!guard.isNull());
        // Once the answer comes, the dialog goes; five seconds leaves room for the two-second
        // sleep.
        QTRY_VERIFY_WITH_TIMEOUT(DialogFixture::destroyed(guard), 5000);
        QCOMPARE(service->setTimeCalls().size(), 1);
        QVERIFY(fixture->platform().messageBoxes.shown.isEmpty());
    }

    void refusalKeepsTheDialog()
    {
        if (!service)
            QSKIP(qPrintable(serviceProblem));
        service->setRefusing(true);
        // A refused SetTime logs a warning containing "refused"; ignoreMessage expects it and
        // keeps it from failing the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused")));
        auto *dialog = openWith(QStringLiteral("2026-12-16"));
        QVERIFY(dialog);
        click(dialog, "cmdOK");
        // The refusal may come after the click returns, hence QTRY. The user sees the same
        // invalid-date message as for bad text, and the dialog keeps the ISO text.
        QTRY_COMPARE(fixture->platform().messageBoxes.shown.size(), 1);
        QCOMPARE(service->setTimeCalls().size(), 1);
        QCOMPARE(fixture->platform().messageBoxes.shown.first().text, invalidDate);
        QCOMPARE(DialogFixture::openDialog<frmMudarDataDoSistema>(), dialog);
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("txtNovaData"))->text(),
                 QStringLiteral("2026-12-16"));
        QVERIFY(!fixture->frame().Enabled());
    }

    void cancelChangesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("close box") << "close";
        QTest::newRow("no document, Cancel") << "no document";
    }
    void cancelChangesNothing()
    {
        QFETCH(QString, how);
        // With every document closed, the dialog still opens and cancels the same way.
        if (how == "no document")
            fixture->closeAllDocuments();
        auto *dialog = openWith(QStringLiteral("12/16/2026"));
        QVERIFY(dialog);
        const QPointer<QWidget> guard(dialog);
        if (how == "esc")
            QTest::keyClick(dialog->findChild<QWidget *>(QStringLiteral("txtNovaData")),
                            Qt::Key_Escape);
        else if (how == "close")
            dialog->close();
        else
            click(dialog, "cmdCancelar");
        // Each way out has destroyed the dialog by the time the click, key or close returns; no
        // QTRY is needed.
        QVERIFY(DialogFixture::destroyed(guard));
        QVERIFY(fixture->frame().Enabled());
        QVERIFY(fixture->platform().messageBoxes.shown.isEmpty());
        if (service)
            QVERIFY(service->setTimeCalls().isEmpty());
    }

    void hoverHints()
    {
        auto *dialog = openWith(QString());
        QVERIFY(dialog);
        // The status is reset to "before" each time, so a control that sets no hint, such as
        // cmdOK, leaves "before".
        const auto hintOver = [&](const char *name) {
            fixture->frame().setStatusMessage(QStringLiteral("before"));
            moveMouseOver(dialog->findChild<QWidget *>(QString::fromLatin1(name)));
            return fixture->frame().statusMessage();
        };
        QCOMPARE(hintOver("Label1"), QStringLiteral("System Date"));
        QCOMPARE(hintOver("lblDataAtual"), QStringLiteral("System Date"));
        QCOMPARE(hintOver("Label2"), QStringLiteral("New date to operating system"));
        QCOMPARE(hintOver("txtNovaData"), QStringLiteral("New date to operating system"));
        QCOMPARE(hintOver("cmdOK"), QStringLiteral("before"));
        // A point two pixels inside the dialog's bottom-left corner, over no control, puts back
        // the plain "Status" text.
        moveMouseOver(dialog, QPoint(2, dialog->height() - 2));
        QCOMPARE(fixture->frame().statusMessage(), QStringLiteral("Status"));
    }
};

QTEST_MAIN(DateDialogTest)
#include "tst_dialog_date.moc"
