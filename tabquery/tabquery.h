/* tabquery: record-by-record access to tables for add-on programs.
 *
 * Two kinds of table database share one set of calls: text files holding one record per line,
 * queried and changed with a small statement language ("TXT_DB"), and ODBC data sources ("ODBC_DB").
 * The library also reads numbered text files (lines such as "12: text").
 *
 * Every call answers an int; 0 means failure. Handles of databases, relations and numbered text
 * files are small integers that stay unique for the life of the process; a handle that is not
 * live (never given out, or already destroyed) is refused with 0 by every call. Messages go to
 * the host's message boxes and are not repeated in the results.
 *
 * Calling order:
 *   db = CREATEDB("TXT_DB");  CONNECTDB(db, "table.txt");
 *   rel = RELATION(db);  RDOUBLE("x");  RCHAR("name", 32, 1);  ENDRELATION();
 *   DOSTATEMENT(db, rel, "Select 1, 3 where x > 5");
 *   while (READRECORD(db, rel, buffer)) ...;   buffer: a double, then 32 characters
 *   FREESTATEMENT(db, rel, 1);  DISCONNECTDB(db);  DELETEDB(db);
 *
 * The record buffer holds the described columns one after another without gaps: 8 bytes for
 * RDOUBLE, 4 for RFLOAT and RLONG, 2 for RINT, the given length for RCHAR (a terminated text).
 *
 * An add-on program may link the library or load it with dlopen and look the names up with dlsym;
 * the TQ_*_FN types below name the function pointer types.
 */
#ifndef TABQUERY_TABQUERY_H
#define TABQUERY_TABQUERY_H

#ifndef TABQUERY_API
#define TABQUERY_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* "TXT_DB" or "ODBC_DB" (exact case); answers the new database handle. */
TABQUERY_API int CREATEDB(const char* kind);
/* Disconnects and destroys the database with its relations. */
TABQUERY_API int DELETEDB(int db);
/* A table file path for "TXT_DB", a data source name for "ODBC_DB". */
TABQUERY_API int CONNECTDB(int db, const char* source);
/* Destroys the database's relations; 1 also when it was not connected. */
TABQUERY_API int DISCONNECTDB(int db);

/* Starts the description of a new relation; the describing calls below go to it until
 * ENDRELATION. Answers the relation handle. */
TABQUERY_API int RELATION(int db);
TABQUERY_API int RDOUBLE(const char* name);
TABQUERY_API int RFLOAT(const char* name);
TABQUERY_API int RINT(const char* name);
TABQUERY_API int RLONG(const char* name);
/* length: bytes in the record buffer, terminator included; sqlType: the ODBC SQL type of the
 * column (1 for fixed characters, 12 for varying ones), unused by text tables. */
TABQUERY_API int RCHAR(const char* name, int length, int sqlType);
TABQUERY_API int ENDRELATION(void);

/* A selection for the relation, or a change statement. Text tables: "Select 3, 1 where x = 5",
 * "Insert into t (1, 2) Values (5, abc)", "Update t Set 2 = 7 Where x = 5", "Delete where x = 5".
 * ODBC: SQL; statements without records take relation 0. */
TABQUERY_API int DOSTATEMENT(int db, int relation, const char* statement);
/* Replaces the condition of the relation's selection and starts reading it again. */
TABQUERY_API int CONDITION(int db, int relation, const char* condition);
/* The next record into buffer; 0 after the last one. */
TABQUERY_API int READRECORD(int db, int relation, void* buffer);
/* Option (ODBC): 0 close the cursor, 1 drop the statement, 2 unbind the columns, 3 reset the
 * parameters. A relation takes a new selection only after option 1. */
TABQUERY_API int FREESTATEMENT(int db, int relation, unsigned short option);

/* Catalogue listings: flag 'F' gives the first name, any other flag the next one. Names are cut
 * to size - 1 characters and terminated. Text tables have no table names; their columns are
 * named "1", "2", ... */
TABQUERY_API int GETTABLENAME(int db, char* buffer, int size, unsigned char flag);
TABQUERY_API int GETCOLUMNNAME(int db, const char* table, char* buffer, int size, unsigned char flag);

/* 1 when the ODBC driver manager and all the functions tabquery needs were found. */
TABQUERY_API int ISODBCOKEY(void);

/* Numbered text files. buffer must hold 254 bytes; READSTRFROMTEXTFILE answers 1 when a line
 * numbered number was found, its text (after the first colon, trimmed) then in buffer. */
TABQUERY_API int OPENTEXTFILE(const char* path);
TABQUERY_API int READSTRFROMTEXTFILE(int file, char* buffer, int number);
TABQUERY_API int CLOSETEXTFILE(int file);

typedef int (*TQ_CREATEDB_FN)(const char*);
typedef int (*TQ_DELETEDB_FN)(int);
typedef int (*TQ_CONNECTDB_FN)(int, const char*);
typedef int (*TQ_DISCONNECTDB_FN)(int);
typedef int (*TQ_RELATION_FN)(int);
typedef int (*TQ_RNUMBER_FN)(const char*);
typedef int (*TQ_RCHAR_FN)(const char*, int, int);
typedef int (*TQ_ENDRELATION_FN)(void);
typedef int (*TQ_DOSTATEMENT_FN)(int, int, const char*);
typedef int (*TQ_CONDITION_FN)(int, int, const char*);
typedef int (*TQ_READRECORD_FN)(int, int, void*);
typedef int (*TQ_FREESTATEMENT_FN)(int, int, unsigned short);
typedef int (*TQ_GETTABLENAME_FN)(int, char*, int, unsigned char);
typedef int (*TQ_GETCOLUMNNAME_FN)(int, const char*, char*, int, unsigned char);
typedef int (*TQ_ISODBCOKEY_FN)(void);
typedef int (*TQ_OPENTEXTFILE_FN)(const char*);
typedef int (*TQ_READSTRFROMTEXTFILE_FN)(int, char*, int);
typedef int (*TQ_CLOSETEXTFILE_FN)(int);

#ifdef __cplusplus
}
#endif

#endif
