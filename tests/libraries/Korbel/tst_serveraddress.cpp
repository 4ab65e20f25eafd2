#include "Korbel/ServerAddress.h"

#include <gtest/gtest.h>

using Korbel::IsServerAddress;
using Korbel::ServerAddress;

TEST(ServerAddress, ReadsCompleteAddressesAndWritesThemBack)
{
    ServerAddress address;
    QString error;
    ASSERT_TRUE(ServerAddress::Parse(
        QStringLiteral("postgresql://anna@db.practice.lan:5433/verdanta"), &address, &error))
        << error.toStdString();
    EXPECT_EQ(address.user, QStringLiteral("anna"));
    EXPECT_EQ(address.host, QStringLiteral("db.practice.lan"));
    EXPECT_EQ(address.port, 5433);
    EXPECT_EQ(address.database, QStringLiteral("verdanta"));
    EXPECT_EQ(address.ToString(), QStringLiteral("postgresql://anna@db.practice.lan:5433/verdanta"));

    // The short scheme, the default port, and a name with characters that need escaping.
    ASSERT_TRUE(ServerAddress::Parse(
        QStringLiteral("postgres://dr%20kay@127.0.0.1/my%20practice"), &address, &error));
    EXPECT_EQ(address.user, QStringLiteral("dr kay"));
    EXPECT_EQ(address.port, 5432);
    EXPECT_EQ(address.database, QStringLiteral("my practice"));
    ServerAddress again;
    ASSERT_TRUE(ServerAddress::Parse(address.ToString(), &again, &error)) << address.ToString().toStdString();
    EXPECT_EQ(again.user, address.user);
    EXPECT_EQ(again.database, address.database);
    EXPECT_EQ(again.port, 5432);
}

TEST(ServerAddress, RefusesPasswordsAndIncompleteAddresses)
{
    ServerAddress address;
    address.database = QStringLiteral("untouched");
    QString error;
    for (const char *text : { "postgresql://anna:secret@host/db", "postgresql://anna:@host/db" }) {
        error.clear();
        EXPECT_FALSE(ServerAddress::Parse(QString::fromLatin1(text), &address, &error)) << text;
        EXPECT_TRUE(error.contains(QStringLiteral("password"))) << error.toStdString();
    }
    for (const char *text : { "postgresql://host/db", "postgresql://anna@/db", "postgresql://anna@host",
             "postgresql://anna@host/", "postgresql://anna@host:99999/db",
             "postgresql://anna@host/db?sslmode=disable", "/home/anna/practice.db", "" }) {
        error.clear();
        EXPECT_FALSE(ServerAddress::Parse(QString::fromLatin1(text), &address, &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
    EXPECT_EQ(address.database, QStringLiteral("untouched"));
}

TEST(ServerAddress, TellsAddressesFromFilePaths)
{
    EXPECT_TRUE(IsServerAddress(QStringLiteral("postgresql://a@b/c")));
    EXPECT_TRUE(IsServerAddress(QStringLiteral("  POSTGRES://a@b/c")));
    EXPECT_FALSE(IsServerAddress(QStringLiteral("/data/postgresql/practice.db")));
    EXPECT_FALSE(IsServerAddress(QStringLiteral("C:/postgresql://x")));
    EXPECT_FALSE(IsServerAddress(QString()));
}
