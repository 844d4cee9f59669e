-- ALTER script from shop.zer to shop-2.zer for Centura SQLBase
-- Tables and columns matched by identifiers.
-- 18 changes:
--   Column CUSTOMER.CUST_NAME: type VARCHAR (40) changed to VARCHAR (60)
--   Column CUSTOMER.NOTE renamed to REMARKS
--   Column CUSTOMER.REMARKS: NULL changed to NOT NULL (may lose data)
--   Column CUSTOMER.EMAIL added (may lose data)
--   Index IX_CUST_NAME of CUSTOMER changed
--   Index IX_EMAIL of CUSTOMER added
--   Table ORDERS renamed to PURCHASE
--   Column PURCHASE.ORDER_DATE: NOT NULL changed to NULL
--   Index IPK_ORDERS of PURCHASE renamed to IPK_PURCHASE
--   Column ORDER_LINE.LINE_KIND added (may lose data)
--   Column ORDER_LINE.QTY: type DECIMAL (8,2) changed to DECIMAL (6,2) (may lose data)
--   Index IPK_ORDER_LINE of ORDER_LINE changed
--   Primary key of ORDER_LINE: (LINE_NO,ORDER_ID) changed to (LINE_NO,ORDER_ID,LINE_KIND)
--   Foreign key FK_LINE_ORDERS of ORDER_LINE changed
--   Table SHIPMENT added
--   Foreign key FK_SHIPMENT_PURCHASE of SHIPMENT added
--   Table Order Notes dropped (may lose data)
--   Foreign key fk order-notes of Order Notes dropped
-- 7 statements that may lose data, or need one that does, are comments below: --allow-drop writes them.

ALTER TABLE ORDER_LINE DROP FOREIGN KEY FK_LINE_ORDERS;
DROP INDEX IX_CUST_NAME;
DROP INDEX IPK_ORDERS;
DROP INDEX "ix notes";
-- WARNING: drops the table Order Notes and its rows (left out)
-- DROP TABLE "Order Notes";
ALTER TABLE ORDERS RENAME TABLE PURCHASE;
ALTER TABLE CUSTOMER RENAME NOTE REMARKS;
ALTER TABLE CUSTOMER MODIFY CUST_NAME VARCHAR (60);
-- WARNING: NOT NULL on CUSTOMER.REMARKS: it may hold NULLs (left out)
-- ALTER TABLE CUSTOMER MODIFY REMARKS NOT NULL;
ALTER TABLE CUSTOMER ADD EMAIL VARCHAR (80);
-- WARNING: NOT NULL on CUSTOMER.EMAIL: the rows there hold no value for it (left out)
-- ALTER TABLE CUSTOMER MODIFY EMAIL NOT NULL;
ALTER TABLE PURCHASE MODIFY ORDER_DATE NULL;
ALTER TABLE ORDER_LINE ADD LINE_KIND INTEGER;
-- WARNING: NOT NULL on ORDER_LINE.LINE_KIND: the rows there hold no value for it (left out)
-- ALTER TABLE ORDER_LINE MODIFY LINE_KIND NOT NULL;
-- WARNING: the type of ORDER_LINE.QTY may not hold every value it has (left out)
-- ALTER TABLE ORDER_LINE MODIFY QTY DECIMAL (6,2);
CREATE TABLE SHIPMENT (
   SHIP_ID INTEGER NOT NULL,
   ORDER_ID INTEGER NOT NULL
);

CREATE UNIQUE INDEX IX_CUST_NAME ON CUSTOMER (CUST_NAME ASC);
CREATE INDEX IX_EMAIL ON CUSTOMER (EMAIL ASC);
CREATE UNIQUE INDEX IPK_PURCHASE ON PURCHASE (ORDER_ID ASC);
-- WARNING: the index IPK_ORDER_LINE belongs to a primary key left out (left out)
-- CREATE UNIQUE INDEX IPK_ORDER_LINE ON ORDER_LINE (LINE_NO ASC, ORDER_ID ASC, LINE_KIND ASC);
-- WARNING: the primary key of ORDER_LINE needs a NOT NULL left out: the old key stays (left out)
-- ALTER TABLE ORDER_LINE PRIMARY KEY (LINE_NO,ORDER_ID,LINE_KIND);
CREATE UNIQUE INDEX IPK_SHIPMENT ON SHIPMENT (SHIP_ID ASC);
ALTER TABLE SHIPMENT PRIMARY KEY (SHIP_ID);

ALTER TABLE ORDER_LINE FOREIGN KEY FK_LINE_ORDERS (ORDER_ID)
   REFERENCES PURCHASE ON DELETE CASCADE;
ALTER TABLE SHIPMENT FOREIGN KEY FK_SHIPMENT_PURCHASE (ORDER_ID)
   REFERENCES PURCHASE ON DELETE RESTRICT;
