-- ALTER script from shop.zer to shop-2.zer for PostgreSQL
-- Tables and columns matched by identifiers.
-- 16 changes:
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
--   Primary key of ORDER_LINE: (LINE_NO,ORDER_ID) changed to (LINE_NO,ORDER_ID,LINE_KIND)
--   Table SHIPMENT added
--   Foreign key FK_SHIPMENT_PURCHASE of SHIPMENT added
--   Table Order Notes dropped (may lose data)
--   Foreign key fk order-notes of Order Notes dropped
-- 6 statements that may lose data, or need one that does, are comments below: --allow-drop writes them.

BEGIN;
DROP INDEX IX_CUST_NAME;
DROP INDEX "ix notes";
-- WARNING: drops the table Order Notes and its rows (left out)
-- DROP TABLE "Order Notes";
ALTER TABLE ORDERS RENAME TO PURCHASE;
ALTER TABLE CUSTOMER RENAME COLUMN NOTE TO REMARKS;
ALTER TABLE CUSTOMER ALTER COLUMN CUST_NAME TYPE VARCHAR (60) USING CUST_NAME::VARCHAR (60);
-- WARNING: NOT NULL on CUSTOMER.REMARKS: it may hold NULLs (left out)
-- ALTER TABLE CUSTOMER ALTER COLUMN REMARKS SET NOT NULL;
ALTER TABLE CUSTOMER ADD COLUMN EMAIL VARCHAR (80) NULL;
-- WARNING: NOT NULL on CUSTOMER.EMAIL: the rows there hold no value for it (left out)
-- ALTER TABLE CUSTOMER ALTER COLUMN EMAIL SET NOT NULL;
ALTER TABLE PURCHASE ALTER COLUMN ORDER_DATE DROP NOT NULL;
ALTER TABLE PURCHASE RENAME CONSTRAINT IPK_ORDERS TO IPK_PURCHASE;
ALTER TABLE ORDER_LINE ADD COLUMN LINE_KIND INTEGER NULL;
-- WARNING: NOT NULL on ORDER_LINE.LINE_KIND: the rows there hold no value for it (left out)
-- ALTER TABLE ORDER_LINE ALTER COLUMN LINE_KIND SET NOT NULL;
-- WARNING: the type of ORDER_LINE.QTY may not hold every value it has (left out)
-- ALTER TABLE ORDER_LINE ALTER COLUMN QTY TYPE NUMERIC (6,2) USING QTY::NUMERIC (6,2);
CREATE TABLE SHIPMENT (
   SHIP_ID INTEGER NOT NULL,
   ORDER_ID INTEGER NOT NULL,
   CONSTRAINT IPK_SHIPMENT PRIMARY KEY (SHIP_ID)
);

CREATE UNIQUE INDEX IX_CUST_NAME ON CUSTOMER (CUST_NAME ASC);
CREATE INDEX IX_EMAIL ON CUSTOMER (EMAIL ASC);
-- WARNING: the primary key of ORDER_LINE needs a NOT NULL left out: the old key stays (left out)
-- ALTER TABLE ORDER_LINE ADD CONSTRAINT IPK_ORDER_LINE PRIMARY KEY (LINE_NO,ORDER_ID,LINE_KIND);
ALTER TABLE SHIPMENT ADD CONSTRAINT FK_SHIPMENT_PURCHASE FOREIGN KEY (ORDER_ID)
      REFERENCES PURCHASE (ORDER_ID) ON DELETE RESTRICT;
COMMIT;
